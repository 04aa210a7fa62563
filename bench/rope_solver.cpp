// Speed of the rope solver: a whole physics step (20 substeps, contacts included) of a dense
// weave of 12 ropes of 61 particles and of Level021's first stage (4 ropes of 24 particles: the
// benchmark's `particles` counter reads 96) while a handle is dragged, the constraint pass alone
// per particle-substep, contact detection alone, and how a step and the broad phase grow from 1 000
// to 20 000 particles.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "bench/RopeBenchScenes.h"
#include "engine/rope/SpatialHash.h"

namespace {

using ropebench::Weave;

// The weave: 12 ropes x 61 particles = 732 particles, 880 crossings and near misses.
void BM_WeaveStep(benchmark::State& state) {
    auto stage = Weave(1);
    for (auto _ : state) {
        stage->world.Step(engine::PhysicsWorld::kFixedStep);
    }
    state.counters["particles"] = stage->solver.ParticleCount();
    state.counters["pairs"] = static_cast<double>(stage->solver.RopePairCandidates());
    state.counters["contacts"] = static_cast<double>(stage->solver.Contacts().size());
}
BENCHMARK(BM_WeaveStep)->Unit(benchmark::kMicrosecond);

// The same weave while a finger drags one rope's end in circles over the others (2.5 units a
// second), so that its pairs are solved in every substep instead of waiting until they can
// touch.
void BM_WeaveStepDragging(benchmark::State& state) {
    auto stage = Weave(1);
    const engine::BodyId handle = stage->solver.Ropes()[0]->Attachments()[0].body;
    int step = 0;
    for (auto _ : state) {
        const float angle = static_cast<float>(step++) * 0.05f;
        stage->world.MovePosition(handle, glm::vec3(std::cos(angle), 0.3f, std::sin(angle)));
        stage->world.Step(engine::PhysicsWorld::kFixedStep);
    }
    state.counters["pairs"] = static_cast<double>(stage->solver.RopePairCandidates());
    state.counters["contacts"] = static_cast<double>(stage->solver.Contacts().size());
}
BENCHMARK(BM_WeaveStepDragging)->Unit(benchmark::kMicrosecond);

// Level021's first stage as the game runs it while a finger carries one handle in circles on
// the drag plane (2.5 units a second) over the others: its rope set, the stretching rule every
// step, and the step.
void BM_Level021StepDragging(benchmark::State& state) {
    auto set = ropebench::LevelRopes("Level021");
    for (int i = 0; i < 100; ++i) {
        ropebench::FollowStretching(set->solver);
        set->world.Step();
    }
    const engine::BodyId handle = set->handles[0];
    const glm::vec3 centre = set->world.Position(handle);
    int step = 0;
    for (auto _ : state) {
        const float angle = static_cast<float>(step++) * 0.1f;
        set->world.MovePosition(
            handle, glm::vec3(centre.x + 0.5f * std::cos(angle), ropebench::RopeSet::kDragHeight,
                              centre.z + 0.5f * std::sin(angle)));
        ropebench::FollowStretching(set->solver);
        set->world.Step(engine::PhysicsWorld::kFixedStep);
    }
    state.counters["particles"] = set->solver.ParticleCount();
    state.counters["pairs"] = static_cast<double>(set->solver.RopePairCandidates());
    state.counters["contacts"] = static_cast<double>(set->solver.Contacts().size());
}
BENCHMARK(BM_Level021StepDragging)->Unit(benchmark::kMicrosecond);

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

// The broad phase alone: boxes of four-segment chunks (grown by a resting rope's margin) into the
// spatial hash, and every overlapping pair of chunks out of it.
void BM_BroadPhase(benchmark::State& state) {
    auto stage = Weave(static_cast<int>(state.range(0)), 60);
    const auto x = stage->solver.Positions();
    std::vector<engine::Aabb> boxes;
    for (const auto& rope : stage->solver.Ropes()) {
        const float e = rope->Radius() + 0.035f;
        for (int j = 0; j < rope->SegmentCount(); j += 4) {
            engine::Aabb box{glm::vec3(1e9f), glm::vec3(-1e9f)};
            for (int k = j; k <= std::min(j + 4, rope->SegmentCount()); ++k) {
                const glm::vec3 p = x[static_cast<std::size_t>(rope->FirstParticle() + k)];
                box = box.Union({p - glm::vec3(e), p + glm::vec3(e)});
            }
            boxes.push_back(box);
        }
    }
    float cell = 0.0f;
    for (const auto& b : boxes) {
        const glm::vec3 size = b.max - b.min;
        cell = std::max(cell, std::max(size.x, std::max(size.y, size.z)));
    }
    engine::SpatialHash hash;
    std::size_t pairs = 0;
    for (auto _ : state) {
        hash.Build(boxes, cell);
        pairs = 0;
        hash.ForEachPair([&](std::int32_t, std::int32_t) { ++pairs; });
        benchmark::DoNotOptimize(pairs);
    }
    state.counters["chunk_pairs"] = static_cast<double>(pairs);
    state.counters["ns_per_particle"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * stage->solver.ParticleCount(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BroadPhase)->Arg(2)->Arg(7)->Arg(14)->Arg(28)->Unit(benchmark::kMicrosecond);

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
