// A behaviour attached to a scene object. The runtime calls the engine callbacks: Awake when the
// component is created (or first becomes active), OnEnable/OnDisable as it is switched, Start
// before its first update, Update once per frame, FixedUpdate once per physics step, LateUpdate
// after every Update of the frame, and OnDestroy when it is destroyed at the end of a frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class SceneObject;
class Transform;
class Fields;

// The engine callbacks by name, for checks that a class does not implement them itself.
enum class EngineCallback { Update, FixedUpdate, LateUpdate };

// The per-frame callbacks a component's class has (declares, or inherits from a class below
// Component that does), as bits: the runtime walks only the components that have each one.
enum CallbackBits : std::uint8_t {
    kHasUpdate = 1,
    kHasFixedUpdate = 2,
    kHasLateUpdate = 4,
    kHasAllCallbacks = kHasUpdate | kHasFixedUpdate | kHasLateUpdate,
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject& Owner() const { return *owner_; }
    Transform& GetTransform() const;
    // Whether the component's object lives in the current runtime: a runtime made inside another
    // one's frame must not reach the outer runtime's objects through static references.
    bool InCurrentRuntime() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Inline: the frame's walks ask it of every component they visit.
    bool IsActiveAndEnabled() const;

    // The class name without namespace ("RopeManager") and with it, as the compiler spells it
    // ("Game::RopeSystem::Scripts::RopeManager").
    std::string_view ClassName() const;
    const std::string& QualifiedClassName() const;

    // Designer-set values from an object template; called after every object of the template
    // exists (so references between them resolve) and before Awake.
    virtual void LoadFields(const Fields& fields) { (void)fields; }

    // Whether the concrete class declares this engine callback itself (for development checks).
    virtual bool DeclaresEngineCallback(EngineCallback callback) const {
        (void)callback;
        return false;
    }

    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    template <class T>
    T* GetComponent() const;

    // Engine callbacks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDestroy() {}

private:
    friend class SceneObject;
    friend class Runtime;
    friend class TemplateBuilder;

    template <class T, class... Args>
    friend std::unique_ptr<T> MakeComponent(Args&&... args);

    SceneObject* owner_ = nullptr;
    // Which per-frame callbacks this component's class has; all of them unless it was made
    // through MakeComponent (AddComponent and the component registry do).
    std::uint8_t callbacks_ = kHasAllCallbacks;
    // Place in the order components were registered; the frame's walks keep that order.
    std::uint64_t order_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledState_ = false;  // OnEnable ran and OnDisable has not
    bool destroyPending_ = false;
    mutable std::string qualifiedName_;
};

}  // namespace engine

#include "engine/core/SceneObject.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

inline bool Component::IsActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->ActiveInHierarchy() && !destroyPending_;
}

namespace detail {
// True when T's callback is still Component's own empty one. An override T cannot be asked about
// (a private one) counts as present.
template <class T>
concept KeepsUpdate = requires {
    requires std::is_same_v<decltype(&T::Update), void (Component::*)()>;
};
template <class T>
concept KeepsFixedUpdate = requires {
    requires std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
};
template <class T>
concept KeepsLateUpdate = requires {
    requires std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
};
}  // namespace detail

// A new component of class T that knows which per-frame callbacks its class has.
template <class T, class... Args>
std::unique_ptr<T> MakeComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    std::uint8_t has = 0;
    if (!detail::KeepsUpdate<T>) has |= kHasUpdate;
    if (!detail::KeepsFixedUpdate<T>) has |= kHasFixedUpdate;
    if (!detail::KeepsLateUpdate<T>) has |= kHasLateUpdate;
    component->callbacks_ = has;
    return component;
}
}  // namespace engine
