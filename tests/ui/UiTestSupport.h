// Helpers shared by the UI tests: a finger that taps an element's centre through the pointer
// device and real frames, and system initialisation through the framework's hook lookup.
#pragma once

#include <functional>

#include "engine/core/Runtime.h"
#include "engine/input/PointerDevice.h"
#include "engine/ui/RectTransform.h"
#include "framework/GameSystemBase.h"

namespace uitest {

constexpr float kFrame = 1.0f / 60.0f;

inline void Frames(engine::Runtime& rt, int n) {
    for (int i = 0; i < n; ++i) rt.Frame(kFrame);
}

inline void Press(engine::Runtime& rt, glm::vec2 p) {
    engine::PointerDevice::Get().SetContact(0, true, p);
    rt.Frame(kFrame);
}
inline void Release(engine::Runtime& rt, glm::vec2 p) {
    engine::PointerDevice::Get().SetContact(0, false, p);
    rt.Frame(kFrame);
}
inline glm::vec2 CenterOf(engine::SceneObject& o) {
    return o.GetComponent<engine::ui::RectTransform>()->WorldRect().Center();
}
inline void Tap(engine::Runtime& rt, engine::SceneObject& o) {
    glm::vec2 c = CenterOf(o);
    Press(rt, c);
    Release(rt, c);
}

inline void InitializeSystem(Talwick::AnyGameSystem& system) {
    std::function<void()> init;
    system.TryGetHook("Initialize", init);
    init();
}

}  // namespace uitest
