/*
 * Drives the engine's world frame by frame and owns its objects, hooks, services and routines.
 * Frame() advances the clock, then runs the component walks, hooks and routines in a fixed order.
 * Components enter through Register, which appends them to per-callback lists that the walks read.
 * Destruction is deferred: Destroy only marks and queues, ProcessDestroys runs the teardown late
 * in the frame, and removed entries stay as nulls until Compact. Routines record what they wait
 * for in their promise, and Advance resumes them once RoutineReady agrees. Callbacks run inside
 * Guarded, so one that throws is logged and the frame goes on.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// The newest living runtime. Each constructor saves the earlier value in previous_ and the
// destructor puts it back, so runtimes have to be destroyed in the reverse order of their
// creation.
Runtime* g_current = nullptr;

// A function-local static is built on first call, so static initializers in other source files can
// register resets whatever order they run in.
std::vector<std::function<void()>>& StaticResets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}

template <class F>
void Guarded(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Exception(e);
    } catch (...) {
        Log::Error("unknown exception");
    }
}

}  // namespace

// --- Routine waits -------------------------------------------------------------------------------

coro::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
    // The promise holds the wait, and RoutineReady reads it on later passes. At time 2.0 a wait of
    // 0.5 gives until = 2.5. The frame number is stored too, so a wait of zero seconds still lasts
    // until a later frame.
    const Time& t = Runtime::Current().time;
    wait = Wait::Seconds;
    until = t.time + w.seconds;
    frame = t.frameCount;
    return {};
}
// Measured against unscaledTime, so it keeps counting while timeScale is 0.
coro::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    const Time& t = Runtime::Current().time;
    wait = Wait::RealSeconds;
    until = t.unscaledTime + w.seconds;
    frame = t.frameCount;
    return {};
}
coro::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = Wait::Frame;
    frame = Runtime::Current().time.frameCount;
    return {};
}
coro::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    wait = Wait::Until;
    condition = std::move(w.condition);
    frame = Runtime::Current().time.frameCount;
    return {};
}
// Takes the nested coroutine over from the Routine: this promise now holds its handle, and Advance
// destroys it when it finishes. An empty nested routine leaves the wait at None, so the parent
// resumes on the next pass.
coro::suspend_always Routine::promise_type::await_transform(Routine&& nested) {
    if (child) child.destroy();
    child = nested.Release();
    wait = child ? Wait::Child : Wait::None;
    return {};
}

// --- Runtime -------------------------------------------------------------------------------------

Runtime::Runtime() : scenes_(std::make_unique<SceneManager>(*this)) {
    // The resets run before g_current changes, so a reset that calls Current() would reach the
    // earlier runtime, if there is one.
    for (auto& reset : StaticResets()) reset();
    Log::Clear();
    previous_ = g_current;
    g_current = this;
}

Runtime::Runtime(Nested) : scenes_(std::make_unique<SceneManager>(*this)), nested_(true) {
    previous_ = g_current;
    g_current = this;
}

Runtime::~Runtime() {
    tearingDown_ = true;
    // Objects go first, while the services they may call in OnDestroy still exist.
    for (auto& r : routines_) {
        // Destroying a suspended coroutine runs the destructors of its locals, so this happens
        // while the objects they may point to still exist.
        if (r->handle) r->handle.destroy();
    }
    routines_.clear();
    // The roots are gathered first because DestroyNow empties slots of objects_ as it goes.
    // Descendants need no entry, since DestroyNow takes them down with their root.
    std::vector<SceneObject*> roots;
    for (auto& o : objects_) {
        if (o && !o->parent_) roots.push_back(o.get());
    }
    for (SceneObject* root : roots) DestroyNow(root);
    objects_.clear();
    // Hook functions may hold references into services, so they are released before the services
    // are.
    hooks_.clear();
    while (!services_.empty()) services_.pop_back();
    scenes_.reset();
    if (!nested_) {
        for (auto& reset : StaticResets()) reset();
    }
    // Only now does Current() stop meaning this runtime, so OnDestroy handlers and service
    // destructors above can still use it.
    g_current = previous_;
}

Runtime& Runtime::Current() {
    assert(g_current && "no engine runtime exists");
    return *g_current;
}

bool Runtime::HasCurrent() {
    return g_current != nullptr;
}

void Runtime::AddStaticReset(std::function<void()> reset) {
    StaticResets().push_back(std::move(reset));
}

SceneObject* Runtime::CreateObject(std::string name, SceneObject* parent) {
    // The constructor of SceneObject is private and open to Runtime as a friend, which
    // std::make_unique is not, hence the plain new.
    objects_.push_back(std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name))));
    SceneObject* o = objects_.back().get();
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
        o->activeInHierarchy_ = parent->activeInHierarchy_;
        // A child added to a template copy stays hidden from searches along with its parent until
        // Awaken clears the flag.
        o->constructing_ = parent->constructing_;
    } else {
        // Only roots store a scene; a child's scene_ stays null.
        o->scene_ = buildingScene_ ? buildingScene_ : scenes_->ActiveScene();
        if (!o->scene_) o->scene_ = scenes_->PersistentScene();
    }
    return o;
}

// Marks the whole subtree at once so that updates skip it for the rest of the frame, but queues
// just the top object, because DestroyNow descends by itself. Null or already marked objects are
// ignored.
void Runtime::Destroy(SceneObject* object) {
    if (!object || object->destroyPending_) return;
    std::vector<SceneObject*> stack{object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->destroyPending_ = true;
        for (SceneObject* child : o->children_) stack.push_back(child);
    }
    destroyQueue_.emplace_back(object);
}

void Runtime::Destroy(Component* component) {
    if (!component || component->destroyPending_) return;
    component->destroyPending_ = true;
    componentDestroyQueue_.emplace_back(component);
}

void Runtime::DestroyImmediate(SceneObject* object) {
    if (object) DestroyNow(object);
}

void Runtime::Detach(SceneObject* object) {
    if (object->parent_) {
        std::erase(object->parent_->children_, object);
        object->parent_ = nullptr;
    }
}

// OnDisable and OnDestroy are guarded separately, so a throw in the first does not prevent the
// second. OnDestroy runs only for a component that was awoken, and OnDisable only for one whose
// OnEnable was due and not yet undone. The caller still owns the component and frees it
// afterwards.
void Runtime::DestroyComponentNow(Component* c) {
    StopRoutines(c);
    Guarded([&] {
        if (c->enabledState_) {
            c->enabledState_ = false;
            c->OnDisable();
        }
    });
    Guarded([&] {
        if (c->awoken_) c->OnDestroy();
    });
    // Repeated because OnDisable or OnDestroy may have started new routines for this owner.
    StopRoutines(c);
    Unregister(c);
}

void Runtime::DestroyNow(SceneObject* object) {
    if (!object || !object->IsAlive()) return;
    object->destroyPending_ = true;
    Detach(object);
    // Children first would let a parent's OnDestroy see dead children; the engine destroys the
    // parent's components first, as the object is taken down from the top.
    for (auto& c : object->components_) {
        c->destroyPending_ = true;
        DestroyComponentNow(c.get());
    }
    // The loop ends because each DestroyNow call detaches the child from this list.
    while (!object->children_.empty()) {
        SceneObject* child = object->children_.back();
        DestroyNow(child);
    }
    // Freed only after the children are gone, so their OnDestroy handlers can still hold pointers
    // to these components.
    object->components_.clear();
    for (auto& owned : objects_) {
        if (owned.get() == object) {
            // The slot becomes null instead of being erased; readers of objects_ test for null
            // until Compact removes it.
            owned.reset();
            break;
        }
    }
    needsCompact_ = true;
}

// Order numbers only grow and each list is appended to, so every list stays sorted by order_. The
// merge in CallComponents depends on that. Each component joins unstarted_, even one without
// per-frame callbacks, so that its Start is still called.
void Runtime::Register(Component* c) {
    c->order_ = nextOrder_++;
    components_.push_back(c);
    if (c->callbacks_ & kHasUpdate) updates_.push_back(c);
    if (c->callbacks_ & kHasFixedUpdate) fixedUpdates_.push_back(c);
    if (c->callbacks_ & kHasLateUpdate) lateUpdates_.push_back(c);
    unstarted_.push_back(c);
}

namespace {
// Lists are searched from the back: what is destroyed is most often what was made last.
void Forget(std::vector<Component*>& list, const Component* c) {
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (*it == c) {
            *it = nullptr;
            return;
        }
    }
}
}  // namespace

void Runtime::Unregister(Component* c) {
    Forget(components_, c);
    if (c->callbacks_ & kHasUpdate) Forget(updates_, c);
    if (c->callbacks_ & kHasFixedUpdate) Forget(fixedUpdates_, c);
    if (c->callbacks_ & kHasLateUpdate) Forget(lateUpdates_, c);
    Forget(unstarted_, c);
    needsCompact_ = true;
}

// Erasing shifts positions, so this must not run inside CallComponents or LateUpdateComponents.
void Runtime::Compact() {
    if (!needsCompact_) return;
    for (auto* list : {&components_, &updates_, &fixedUpdates_, &lateUpdates_, &unstarted_}) {
        std::erase(*list, nullptr);
    }
    std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return !o; });
    needsCompact_ = false;
}

void Runtime::ProcessDestroys() {
    // Destroying may run OnDestroy handlers that destroy more; loop until the queues are empty.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        // The queue is moved to a local, so a handler that calls Destroy appends to the emptied
        // member and not to the vector being iterated. The outer loop then picks up the new
        // entries.
        auto components = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& ref : components) {
            Component* c = ref.Get();
            if (!c) continue;
            SceneObject& owner = c->Owner();
            DestroyComponentNow(c);
            std::erase_if(owner.components_,
                          [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        auto objects = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& ref : objects) {
            if (SceneObject* o = ref.Get()) DestroyNow(o);
        }
    }
    Compact();
}

bool Runtime::Searchable(const Component* c, bool includeInactive) {
    if (c->destroyPending_) return false;
    // Parts of a template copy stay out of searches until Awaken has reached them.
    if (c->owner_->constructing_) return false;
    Scene* scene = c->owner_->GetScene();
    if (scene && !scene->IsLoaded() && !scene->persistent_) return false;
    return includeInactive || c->IsActiveAndEnabled();
}

SceneObject* Runtime::FindObject(std::string_view name) const {
    for (const auto& o : objects_) {
        if (o && !o->destroyPending_ && o->activeInHierarchy_ && o->name_ == name) return o.get();
    }
    return nullptr;
}

std::vector<SceneObject*> Runtime::RootObjects(const Scene* scene) const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_) {
        if (o && !o->parent_ && o->scene_ == scene && !o->destroyPending_) out.push_back(o.get());
    }
    return out;
}

// Counts objects waiting for destruction too; only emptied slots are left out.
std::size_t Runtime::ObjectCount() const {
    return static_cast<std::size_t>(std::count_if(objects_.begin(), objects_.end(),
                                                  [](const auto& o) { return o != nullptr; }));
}

void Runtime::Awaken(SceneObject* root) {
    // Awake and OnEnable for every component of the tree, depth first, in component order.
    std::vector<SceneObject*> order;
    std::vector<SceneObject*> stack{root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        // The whole tree is released from construction before the first callback, so an Awake can
        // already find components anywhere in it.
        o->constructing_ = false;
        order.push_back(o);
        // Pushed in reverse so that the first child is popped first. A root with children A and B,
        // where A has a child A1, gives root, A, A1, B.
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
    }
    for (SceneObject* o : order) {
        if (!o->IsAlive() || !o->activeInHierarchy_) continue;
        // The size is read again on each turn because Awake may add components to the object, and
        // those are woken here as well.
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->destroyPending_ || c->awoken_) continue;
            Guarded([&] {
                // Set before the call, so a re-entrant pass cannot wake the component twice. If
                // Awake throws, it counts as awoken and OnEnable is skipped.
                c->awoken_ = true;
                c->Awake();
                // Checked after Awake, which may have disabled, deactivated or destroyed the
                // component.
                if (c->enabled_ && o->activeInHierarchy_ && !c->destroyPending_) {
                    c->enabledState_ = true;
                    c->OnEnable();
                }
            });
        }
    }
}

// --- Hooks ---------------------------------------------------------------------------------------

Runtime::HookId Runtime::AddHook(Phase phase, std::function<void()> hook, int order) {
    Hook h{nextHook_++, phase, order, std::move(hook)};
    // upper_bound places a new hook after those of equal phase and order, so ties run in the order
    // they were added.
    auto it = std::upper_bound(hooks_.begin(), hooks_.end(), h, [](const Hook& a, const Hook& b) {
        return a.phase < b.phase || (a.phase == b.phase && a.order < b.order);
    });
    hooks_.insert(it, std::move(h));
    return hooks_.empty() ? 0 : nextHook_ - 1;
}

void Runtime::RemoveHook(HookId id) {
    std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
}

void Runtime::RunHooks(Phase phase) {
    for (std::size_t i = 0; i < hooks_.size(); ++i) {
        if (hooks_[i].phase != phase) continue;
        auto fn = hooks_[i].fn;  // a hook may add or remove hooks
        // Guarding each hook separately lets the rest of the phase run when one throws.
        Guarded(fn);
    }
}

// --- Frame loop ----------------------------------------------------------------------------------

void Runtime::Frame(float unscaledDelta) {
    Time& t = time;
    t.frameCount += 1;
    t.unscaledDeltaTime = unscaledDelta;
    t.unscaledTime += unscaledDelta;
    // A long frame is cut to maximumDeltaTime before scaling, while unscaledTime above takes it in
    // full. With a maximum of 0.1 and a timeScale of 0.5, a 0.4 s frame advances the game by 0.05
    // s.
    const float scaled = std::min(unscaledDelta, t.maximumDeltaTime) * t.timeScale;
    t.deltaTime = scaled;
    t.time += scaled;

    RunHooks(Phase::Input);
    scenes_->Tick();

    // Carries the remainder between frames. With 0.05 added to an empty accumulator and steps of
    // 0.02, two steps run and 0.01 remains, so fixedAlpha becomes 0.5.
    fixedAccumulator_ += scaled;
    // A hair of tolerance so that 1/60 s frames give exactly one step every 1.2 frames on average,
    // without float drift dropping a step.
    while (t.fixedDeltaTime > 0.0f && fixedAccumulator_ + 1e-7 >= t.fixedDeltaTime) {
        fixedAccumulator_ -= t.fixedDeltaTime;
        FixedStep();
    }
    // The clamp matters because the tolerance can let a step run slightly early and leave the
    // accumulator just below zero.
    t.fixedAlpha =
        t.fixedDeltaTime > 0.0f
            ? std::clamp(static_cast<float>(fixedAccumulator_ / t.fixedDeltaTime), 0.0f, 1.0f)
            : 1.0f;
    t.deltaTime = scaled;

    CallComponents(updates_, &Component::Update);
    StepRoutines();
    RunHooks(Phase::Tweens);
    LateUpdateComponents();
    RunHooks(Phase::Render);
    // Objects destroyed during this frame still exist for the Render hooks and are gone for the
    // EndOfFrame hooks.
    ProcessDestroys();
    RunHooks(Phase::EndOfFrame);
}

void Runtime::FixedStep() {
    Time& t = time;
    t.inFixedStep = true;
    const float frameDelta = t.deltaTime;
    // Inside a step deltaTime reads as the step length, so shared code works in both walks; the
    // frame's value is put back below. fixedTime moves on after the callbacks, which therefore see
    // the time at the start of the step.
    t.deltaTime = t.fixedDeltaTime;
    CallComponents(fixedUpdates_, &Component::FixedUpdate);
    RunHooks(Phase::FixedStep);
    t.fixedTime += t.fixedDeltaTime;
    t.deltaTime = frameDelta;
    t.inFixedStep = false;
}

void Runtime::CallComponents(std::vector<Component*>& having, void (Component::*callback)()) {
    // The components that have the callback and those waiting for their Start, merged in
    // registration order, as one walk over every component would meet them. Components created
    // during the walk are called from the next walk on.
    const std::size_t n = having.size();
    const std::size_t m = unstarted_.size();
    std::size_t i = 0, j = 0;
    bool started = false;
    for (;;) {
        while (i < n && !having[i]) ++i;
        while (j < m && !unstarted_[j]) ++j;
        if (i >= n && j >= m) break;
        Component* c = nullptr;
        // Equal orders mean the same component sits in both lists, so both indices move past it.
        // Orders 1, 4 in having and 2, 4 in unstarted_ give the visits 1, 2, 4.
        if (j >= m || (i < n && having[i]->order_ <= unstarted_[j]->order_)) {
            c = having[i++];
            if (j < m && unstarted_[j] == c) ++j;
        } else {
            c = unstarted_[j++];
        }
        if (!c->IsActiveAndEnabled() || c->owner_->destroyPending_) continue;
        Guarded([&] {
            if (!c->started_) {
                // Set before Start, so a Start that throws is not repeated; the callback is
                // skipped this time and runs from the next walk.
                c->started_ = true;
                started = true;
                c->Start();
            }
            // Start may have disabled the component, so its state is read again.
            if (c->IsActiveAndEnabled()) (c->*callback)();
        });
    }
    if (started) {
        // Done after the walk to keep j and m valid during it. Inactive components stay in the
        // list and get their Start once a walk finds them active.
        std::erase_if(unstarted_, [](const Component* c) { return c && c->started_; });
    }
}

void Runtime::LateUpdateComponents() {
    const std::size_t n = lateUpdates_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = lateUpdates_[i];
        // A component created after this frame's walks has had no Start, so its LateUpdate waits
        // as well.
        if (!c || !c->started_ || !c->IsActiveAndEnabled() || c->owner_->destroyPending_) continue;
        Guarded([&] { c->LateUpdate(); });
    }
}

// --- Routines ------------------------------------------------------------------------------------

RoutineId Runtime::StartRoutine(Component* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return 0;
    auto r = std::make_unique<RunningRoutine>();
    r->id = nextRoutine_++;
    r->owner = owner;
    r->ownerLife = owner ? owner->Life() : nullptr;
    r->handle = h;
    RunningRoutine* raw = r.get();
    const RoutineId id = r->id;
    // Stored before the first run, so a StopRoutines call made from inside the routine finds it.
    routines_.push_back(std::move(r));
    // Runs at once up to its first wait, as a started routine does.
    bool finished = Advance(h);
    if (finished) {
        // Only flagged here; the sweep at the end of StepRoutines destroys the handle.
        raw->stopped = true;
        if (h.promise().exception) Log::Exception(h.promise().exception);
    }
    return id;
}

// Stopping sets a flag and frees nothing, so a routine can stop itself while its own frame is
// executing.
void Runtime::StopRoutine(RoutineId id) {
    for (auto& r : routines_) {
        if (r->id == id) r->stopped = true;
    }
}

void Runtime::StopRoutines(const Component* owner) {
    for (auto& r : routines_) {
        if (r->owner == owner) r->stopped = true;
    }
}

std::size_t Runtime::RunningRoutineCount() const {
    return static_cast<std::size_t>(std::count_if(routines_.begin(), routines_.end(),
                                                  [](const auto& r) { return !r->stopped; }));
}

bool Runtime::RoutineReady(const Routine::promise_type& p) const {
    switch (p.wait) {
        case Routine::Wait::None:
            return true;
        case Routine::Wait::Frame:
            // A routine started during Update records the current frame number, so the
            // StepRoutines pass later in that frame does not resume it.
            return time.frameCount > p.frame;
        case Routine::Wait::Seconds:
            return time.frameCount > p.frame && time.time >= p.until;
        case Routine::Wait::RealSeconds:
            return time.frameCount > p.frame && time.unscaledTime >= p.until;
        case Routine::Wait::Until:
            return time.frameCount > p.frame && p.condition && p.condition();
        case Routine::Wait::Child:
            // Child waits are settled in Advance, which steps the nested routine itself.
            return false;
    }
    return false;
}

// Resumes the routine if its wait is over and returns true once it has finished. A nested routine
// is advanced first, by recursion, and when it finishes the parent continues in the same pass. An
// exception in the child is copied to the parent, which then counts as finished without being
// resumed, so the failure travels up to the outermost routine and is logged there.
bool Runtime::Advance(Routine::Handle h) {
    auto& p = h.promise();
    for (;;) {
        if (p.wait == Routine::Wait::Child) {
            if (!Advance(p.child)) return false;
            std::exception_ptr failure = p.child.promise().exception;
            p.child.destroy();
            p.child = {};
            p.wait = Routine::Wait::None;
            if (failure) {
                p.exception = failure;
                return true;
            }
        } else if (!RoutineReady(p)) {
            return false;
        }
        p.wait = Routine::Wait::None;
        p.condition = nullptr;
        h.resume();
        if (h.done()) return true;
        // A nested routine starts at once, in the same frame.
        if (p.wait != Routine::Wait::Child) return false;
    }
}

void Runtime::StepRoutines() {
    // Routines started during this pass lie beyond n; they have already run to their first wait
    // and are next looked at in the following pass.
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n && i < routines_.size(); ++i) {
        RunningRoutine* r = routines_[i].get();
        if (r->stopped) continue;
        // The life flag is tested before owner is dereferenced, since the component may already be
        // freed.
        if (r->owner && (!r->ownerLife || !*r->ownerLife)) {
            r->stopped = true;
            continue;
        }
        // An owner that is being destroyed no longer runs anything, as its updates do not.
        if (r->owner && (r->owner->destroyPending_ || r->owner->owner_->destroyPending_)) continue;
        bool finished = false;
        try {
            finished = Advance(r->handle);
        } catch (...) {
            Log::Exception(std::current_exception());
            finished = true;
        }
        if (finished) {
            r = routines_[i].get();
            r->stopped = true;
            if (r->handle.promise().exception) Log::Exception(r->handle.promise().exception);
        }
    }
    // Handles are destroyed after the loop, when none of these coroutines is executing and no
    // index into routines_ is in use.
    std::erase_if(routines_, [](const std::unique_ptr<RunningRoutine>& r) {
        if (!r->stopped) return false;
        r->handle.destroy();
        return true;
    });
}

}  // namespace engine
