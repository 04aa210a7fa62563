// The unit from which the game's services are built. A game system is a component on its own
// object under the persistent holder; GameSystemManager creates it from a template, initialises it,
// and registers its hooks in the frame-loop dispatcher under its Name.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Talwick {

template <class T = void>
class GameSystemBase;

// The non-generic base: the five framework hooks every system has.
template <>
class GameSystemBase<void> : public engine::Component {
public:
    virtual void Shutdown() = 0;
    virtual void OnUpdate() {}
    virtual void OnFixedUpdate() {}
    virtual void OnLateUpdate() {}

    // The short name of the concrete class: the key of its loop registrations.
    std::string_view Name() const { return ClassName(); }

    // Hook lookup by name ("Initialize", "OnAllSystemInitialized", "OnUpdate", "OnFixedUpdate",
    // "OnLateUpdate"). Every system has all five, as the base declares them; the callable
    // dispatches virtually, so the most derived override runs. A class that adds hooks of its
    // own overrides this and falls back to the base.
    virtual bool TryGetHook(std::string_view name, std::function<void()>& hook);

protected:
    virtual void Initialize() = 0;
    virtual void OnAllSystemInitialized() {}
};

template <class T>
class GameSystemBase : public GameSystemBase<void> {
public:
    // The last system of class T that was initialised; none before that, none again once its
    // object has been destroyed, and none inside another runtime (a level played away from the
    // game, within one of its frames).
    static T* Instance() {
        T* system = _instance.Get();
        return system && system->InCurrentRuntime() ? system : nullptr;
    }

    void Shutdown() override { OnShutdown(); }

    // Engine callbacks declared by the concrete class itself, for the development check that
    // systems use the framework hooks instead.
    bool DeclaresEngineCallback(engine::EngineCallback callback) const override {
        switch (callback) {
            case engine::EngineCallback::Update:
                return !std::is_same_v<decltype(&T::Update), void (engine::Component::*)()>;
            case engine::EngineCallback::FixedUpdate:
                return !std::is_same_v<decltype(&T::FixedUpdate), void (engine::Component::*)()>;
            case engine::EngineCallback::LateUpdate:
                return !std::is_same_v<decltype(&T::LateUpdate), void (engine::Component::*)()>;
        }
        return false;
    }

protected:
    void Initialize() override {
        _instance = static_cast<T*>(this);
        OnInitialize();
    }
    virtual void OnInitialize() = 0;
    virtual void OnShutdown() = 0;

private:
    static inline engine::Ref<T> _instance;
};

using AnyGameSystem = GameSystemBase<void>;

}  // namespace Talwick
