// The cost of one frame's tween pass with 10 000 tweens running: half of them move transforms,
// half drive plain values through a setter, as the game's mix of snaps, fades and counters does.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Runtime.h"
#include "engine/tween/Tween.h"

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
    for (auto _ : state) {
        tweens.Update(engine::TweenUpdate::Frame, 1.0f / 60.0f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TweenUpdate10k)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
