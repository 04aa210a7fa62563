// Creates one game system on its own object with designer fields and initialises it, as the
// system manager would.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"

namespace tw_test {

template <class T>
T* MakeSystem(engine::Runtime& rt, const nlohmann::json& fields = nlohmann::json::object()) {
    engine::SceneObject* o = rt.CreateObject(std::string(typeid(T).name()));
    T* system = o->AddComponent<T>();
    system->LoadFields(engine::Fields(fields, "test", "", o));
    std::function<void()> init;
    system->TryGetHook("Initialize", init);
    init();
    return system;
}

}  // namespace tw_test
