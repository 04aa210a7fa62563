// A behaviour attached to a scene object. The runtime calls the engine callbacks: Awake when the
// component is created (or first becomes active), OnEnable/OnDisable as it is switched, Start
// before its first update, Update once per frame, FixedUpdate once per physics step, LateUpdate
// after every Update of the frame, and OnDestroy when it is destroyed at the end of a frame.
#pragma once

#include <string>
#include <string_view>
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

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject& Owner() const { return *owner_; }
    Transform& GetTransform() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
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

    SceneObject* owner_ = nullptr;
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
}  // namespace engine
