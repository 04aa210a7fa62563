/*
 * Keeps one list of named callbacks for each of the three frame loops and walks it front to back
 * when the engine calls that loop. Registering appends to a list and unregistering removes by
 * system name. Loop holds a reference to the single helper and forwards to it through Require, so
 * Loop::Initialize must run first.
 */
#include "framework/LoopHelper.h"

#include <cassert>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Talwick {

void LoopHelper::RegisterCallback(std::vector<UpdateCallback>& list, std::function<void()> action,
                                  std::string systemName) {
    list.emplace_back(std::move(action), std::move(systemName));
}

// Removes only the first entry with this name, so two entries under one name need two calls. The
// rest keep their order, and an unknown name changes nothing.
void LoopHelper::UnRegisterCallback(std::vector<UpdateCallback>& list,
                                    const std::string& systemName) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->SystemName == systemName) {
            list.erase(it);
            return;
        }
    }
}

// With entries A, B and C, if A removes itself at index 0, B moves to 0 while the index goes on to
// 1, so C runs next and B misses this frame.
void LoopHelper::Dispatch(std::vector<UpdateCallback>& list) {
    // The length is read before every step: an entry appended during the walk is called in this
    // walk, and when an entry is removed the one that moves into its place waits for next frame.
    for (std::size_t i = 0; i < list.size(); ++i) {
        // A copy, because the callback may remove its own entry.
        std::function<void()> callback = list[i].Callback;
        try {
            if (callback) callback();
        } catch (const std::exception& e) {
            engine::Log::Exception(e);
        } catch (...) {
            engine::Log::Exception(std::current_exception());
        }
    }
}

void LoopHelper::RegisterUpdateCallback(std::function<void()> a, std::string n) {
    RegisterCallback(_updateCallbacks, std::move(a), std::move(n));
}
void LoopHelper::RegisterFixedUpdateCallback(std::function<void()> a, std::string n) {
    RegisterCallback(_fixedUpdateCallbacks, std::move(a), std::move(n));
}
void LoopHelper::RegisterLateUpdateCallback(std::function<void()> a, std::string n) {
    RegisterCallback(_lateUpdateCallbacks, std::move(a), std::move(n));
}
void LoopHelper::UnRegisterUpdate(const std::string& n) {
    UnRegisterCallback(_updateCallbacks, n);
}
void LoopHelper::UnRegisterFixedUpdate(const std::string& n) {
    UnRegisterCallback(_fixedUpdateCallbacks, n);
}
void LoopHelper::UnRegisterLateUpdate(const std::string& n) {
    UnRegisterCallback(_lateUpdateCallbacks, n);
}
// Empties the lists but leaves the helper alive, so new registrations can follow.
void LoopHelper::Clear() {
    _updateCallbacks.clear();
    _fixedUpdateCallbacks.clear();
    _lateUpdateCallbacks.clear();
}

void Loop::Initialize() {
    if (_helper) return;
    engine::SceneObject* holder = engine::Runtime::Current().CreateObject("LoopHelper");
    // Without this mark a scene change would destroy the helper, and the registrations of the
    // always-on systems with it.
    holder->MarkSurvivesSceneLoads();
    _helper = holder->AddComponent<LoopHelper>();
}

LoopHelper& Loop::Require() {
    LoopHelper* helper = _helper.Get();
    assert(helper && "Loop::Initialize must run before any registration");
    // Defining NDEBUG removes the assert above, and this throw then stops a null helper from being
    // dereferenced.
    if (!helper) throw std::logic_error("Loop is not initialized");
    return *helper;
}

void Loop::RegisterUpdate(std::function<void()> a, std::string n) {
    Require().RegisterUpdateCallback(std::move(a), std::move(n));
}
void Loop::RegisterFixedUpdate(std::function<void()> a, std::string n) {
    Require().RegisterFixedUpdateCallback(std::move(a), std::move(n));
}
void Loop::RegisterLateUpdate(std::function<void()> a, std::string n) {
    Require().RegisterLateUpdateCallback(std::move(a), std::move(n));
}
void Loop::UnRegisterUpdate(const std::string& n) {
    Require().UnRegisterUpdate(n);
}
void Loop::UnRegisterFixedUpdate(const std::string& n) {
    Require().UnRegisterFixedUpdate(n);
}
void Loop::UnRegisterLateUpdate(const std::string& n) {
    Require().UnRegisterLateUpdate(n);
}
void Loop::ClearLoop() {
    Require().Clear();
}

}  // namespace Talwick
