// Speed of the rope solver: a whole physics step of the game's largest stage (12 ropes of 61
// particles, 20 substeps, contacts included), the constraint pass alone per particle-substep,
// contact detection alone, and how a step and the broad phase grow from 1 000 to 20 000
// particles.
#include <benchmark/benchmark.h>

#include "bench/RopeBenchScenes.h"

namespace {

using ropebench::Weave;

// The largest stage: 12 ropes x 61 particles = 732 particles.
void BM_StageStep(benchmark::State& state) {
    auto stage = Weave(1);
    for (auto _ : state) {
        stage->world.Step(engine::PhysicsWorld::kFixedStep);
    }
    state.counters["particles"] = stage->solver.ParticleCount();
    state.counters["pairs"] = static_cast<double>(stage->solver.RopePairCandidates());
    state.counters["contacts"] = static_cast<double>(stage->solver.Contacts().size());
}
BENCHMARK(BM_StageStep)->Unit(benchmark::kMicrosecond);

// One constraint pass (chain solve and bending); the rate is particle-substeps per second.
void BM_ConstraintSolve(benchmark::State& state) {
    auto stage = Weave(1);
    const float h = engine::PhysicsWorld::kFixedStep / 20.0f;
    for (auto _ : state) {
        stage->solver.SolveConstraints(h);
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_particle_substep"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * stage->solver.ParticleCount(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ConstraintSolve);

// Broad phase and candidate lists of one step.
void BM_ContactDetection(benchmark::State& state) {
    auto stage = Weave(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        stage->solver.DetectContacts(engine::PhysicsWorld::kFixedStep);
        benchmark::ClobberMemory();
    }
    state.counters["particles"] = stage->solver.ParticleCount();
    state.counters["ns_per_particle"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * stage->solver.ParticleCount(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ContactDetection)
    ->Arg(1)
    ->Arg(2)
    ->Arg(7)
    ->Arg(14)
    ->Arg(28)
    ->Unit(benchmark::kMicrosecond);

// A whole step from about 1 000 to 20 000 particles (732 per weave).
void BM_StepScaling(benchmark::State& state) {
    auto stage = Weave(static_cast<int>(state.range(0)), 60);
    for (auto _ : state) {
        stage->world.Step(engine::PhysicsWorld::kFixedStep);
    }
    state.counters["particles"] = stage->solver.ParticleCount();
    state.counters["ns_per_particle"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * stage->solver.ParticleCount(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StepScaling)->Arg(2)->Arg(7)->Arg(14)->Arg(28)->Unit(benchmark::kMicrosecond);

}  // namespace
