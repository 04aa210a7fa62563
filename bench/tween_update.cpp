// The cost of one frame's tween pass with 10 000 tweens running: half of them move transforms,
// half drive plain values through a setter, as the game's mix of snaps, fades and counters does.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/tween/Tween.h"

// Every allocation of this executable is counted, so the benchmark also shows that a frame of
// running tweens allocates nothing.
namespace {
std::atomic<long long> g_allocations{0};
}  // namespace

// GCC sees malloc and free pair up across the replaced operators and warns needlessly.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

void BM_TweenUpdate10k(benchmark::State& state) {
    engine::Runtime rt;
    const int count = static_cast<int>(state.range(0));
    std::vector<engine::SceneObject*> objects;
    std::vector<float> values(static_cast<std::size_t>(count), 0.0f);
    for (int i = 0; i < count; ++i) {
        if (i % 2 == 0) {
            engine::SceneObject* o = rt.CreateObject("T");
            objects.push_back(o);
            engine::Tween::Move(o->GetTransform(), {1.0f, 2.0f, 3.0f}, 1.0f)
                .SetLoops(-1, engine::LoopType::Yoyo);
        } else {
            float* v = &values[static_cast<std::size_t>(i)];
            engine::Tween::Value(0.0f, 1.0f, 1.0f, [v](float x) { *v = x; })
                .SetEase(engine::Ease::InOutSine)
                .SetLoops(-1, engine::LoopType::Yoyo);
        }
    }
    auto& tweens = rt.GetService<engine::TweenManager>();
    tweens.Update(engine::TweenUpdate::Frame, 1.0f / 60.0f);  // first pass: start values read
    const long long before = g_allocations.load();
    for (auto _ : state) {
        tweens.Update(engine::TweenUpdate::Frame, 1.0f / 60.0f);
        benchmark::ClobberMemory();
    }
    const long long allocations = g_allocations.load() - before;
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TweenUpdate10k)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
