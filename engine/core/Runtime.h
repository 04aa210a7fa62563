// The engine's world: every scene object, the scenes, game time, routines, engine services and
// the frame loop. One Runtime is current at a time (the game's, or a test's); engine and game code
// reach it through Runtime::Current().
//
// Order within one frame: input -> scene operations -> physics steps (FixedUpdate callbacks, then
// the FixedStep hooks: fixed-step tweens, rope solver, rigid bodies) -> Update callbacks ->
// routines -> tweens -> LateUpdate callbacks -> render -> deferred destroys -> end of frame
// (preference store flush).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

class Component;

enum class Phase { Input, FixedStep, Tweens, Render, EndOfFrame };

// Engine facilities that live as long as the runtime (physics, tweens, input, audio...). Created on
// first use by Runtime::Service<T>(), destroyed in reverse order of creation.
class Service {
public:
    virtual ~Service() = default;
};

struct Screen {
    int width = 1080;
    int height = 1920;
    float dpi = 420.0f;
    int refreshRate = 60;
};

class Runtime {
public:
    Runtime();
    // A runtime made and run while another one runs (a level played away from the game, inside
    // one of its frames): the static state belongs to the outer one, so it is neither reset nor
    // cleared on the way in or out, and the log keeps its lines.
    struct Nested {};
    explicit Runtime(Nested);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static bool HasCurrent();

    // Runs one frame in which `unscaledDelta` seconds of real time have passed.
    void Frame(float unscaledDelta);

    Time time;
    Screen screen;
    Random random;
    // Where the player's data lives (preferences, logs, analytics); set by the application.
    std::string dataFolder;
    SceneManager& Scenes() { return *scenes_; }

    // Objects. New roots join the scene being built, else the active scene.
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    // Deferred to the end of the frame; until then the object is alive but skipped by updates.
    void Destroy(SceneObject* object);
    void Destroy(Component* component);
    // Destroys now; for teardown and tests.
    void DestroyImmediate(SceneObject* object);

    // Every loaded component of class T in creation order, inactive ones included when asked.
    template <class T>
    std::vector<T*> FindAll(bool includeInactive) const {
        std::vector<T*> out;
        for (Component* c : components_) {
            if (!c) continue;
            if (auto* t = dynamic_cast<T*>(c); t && Searchable(c, includeInactive))
                out.push_back(t);
        }
        return out;
    }
    template <class T>
    T* FindFirst(bool includeInactive) const {
        for (Component* c : components_) {
            if (!c) continue;
            if (auto* t = dynamic_cast<T*>(c); t && Searchable(c, includeInactive)) return t;
        }
        return nullptr;
    }
    SceneObject* FindObject(std::string_view name) const;
    std::vector<SceneObject*> RootObjects(const Scene* scene) const;
    std::size_t ObjectCount() const;

    // Routines.
    RoutineId StartRoutine(Component* owner, Routine routine);
    void StopRoutine(RoutineId id);
    void StopRoutines(const Component* owner);
    std::size_t RunningRoutineCount() const;

    // Hooks of engine services into the frame; lower order runs first within a phase.
    using HookId = std::uint64_t;
    HookId AddHook(Phase phase, std::function<void()> hook, int order = 0);
    void RemoveHook(HookId id);

    template <class T>
    T& GetService() {
        const std::type_index key(typeid(T));
        for (auto& [type, service] : services_) {
            if (type == key) return static_cast<T&>(*service);
        }
        auto owned = std::make_unique<T>(*this);
        T& ref = *owned;
        services_.emplace_back(key, std::move(owned));
        return ref;
    }
    template <class T>
    T* FindService() {
        const std::type_index key(typeid(T));
        for (auto& [type, service] : services_) {
            if (type == key) return static_cast<T*>(service.get());
        }
        return nullptr;
    }

    // Application.
    void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    // Static state of the game (managers written as static classes) registers a reset here, so
    // that a new Runtime, in the next test, starts from a clean slate.
    static void AddStaticReset(std::function<void()> reset);

private:
    friend class SceneObject;
    friend class SceneManager;
    friend class Component;

    struct Hook {
        HookId id;
        Phase phase;
        int order;
        std::function<void()> fn;
    };
    struct RunningRoutine {
        RoutineId id;
        Component* owner;
        std::shared_ptr<bool> ownerLife;
        Routine::Handle handle;
        bool stopped = false;
    };

    static bool Searchable(const Component* c, bool includeInactive);
    void RunHooks(Phase phase);
    void FixedStep();
    void CallComponents(std::vector<Component*>& having, void (Component::*callback)());
    void LateUpdateComponents();
    void StepRoutines();
    bool Advance(Routine::Handle h);
    bool RoutineReady(const Routine::promise_type& p) const;
    void ProcessDestroys();
    void DestroyNow(SceneObject* object);
    void DestroyComponentNow(Component* component);
    void Register(Component* c);
    void Unregister(Component* c);
    void Compact();
    void Detach(SceneObject* object);
    void Awaken(SceneObject* root);

    std::vector<std::unique_ptr<SceneObject>> objects_;
    // Every component, in the order they were registered (searches walk it).
    std::vector<Component*> components_;
    // The same order, cut down to what each walk of the frame needs: the components whose class
    // has each per-frame callback, and those not started yet (Start runs in the first update or
    // physics step walk that reaches them). A walk never visits the components that would do
    // nothing, which are most of them. Destroyed ones leave a null until the next compaction.
    std::vector<Component*> updates_;
    std::vector<Component*> fixedUpdates_;
    std::vector<Component*> lateUpdates_;
    std::vector<Component*> unstarted_;
    std::uint64_t nextOrder_ = 1;
    std::vector<Ref<SceneObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::vector<std::unique_ptr<RunningRoutine>> routines_;
    std::vector<Hook> hooks_;
    std::vector<std::pair<std::type_index, std::unique_ptr<Service>>> services_;
    std::unique_ptr<SceneManager> scenes_;
    Scene* buildingScene_ = nullptr;
    double fixedAccumulator_ = 0.0;
    RoutineId nextRoutine_ = 1;
    HookId nextHook_ = 1;
    bool quitRequested_ = false;
    bool needsCompact_ = false;
    bool tearingDown_ = false;
    bool nested_ = false;
    Runtime* previous_ = nullptr;

public:
    // Used by the template instantiation code.
    void AwakenTree(SceneObject* root) { Awaken(root); }
    Scene* BuildingScene() const { return buildingScene_; }
    void SetBuildingScene(Scene* scene) { buildingScene_ = scene; }
};

// The current runtime's time, for short call sites.
inline Time& GameTime() {
    return Runtime::Current().time;
}

// A static value of type T, one per Owner, put back to T() with the other static state when a
// new Runtime starts.
template <class T, class Owner>
T& ResettableStatic() {
    static T value;
    static const bool registered = (Runtime::AddStaticReset([] { value = T(); }), true);
    (void)registered;
    return value;
}

}  // namespace engine
