// The frame-loop dispatcher. One persistent object carries the LoopHelper, which receives the
// engine's three callbacks (per frame, per physics step, late per frame) and in each calls the
// game systems' hooks registered for that loop, in registration order, each isolated from the
// others' failures. Loop is the static facade that creates it and forwards registrations.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Talwick {

class LoopHelper : public engine::Component {
public:
    struct UpdateCallback {
        UpdateCallback(std::function<void()> callback, std::string systemName)
            : Callback(std::move(callback)), SystemName(std::move(systemName)) {}
        std::function<void()> Callback;
        // Filled only by profiling builds; the game never reads it.
        const void* ProfilerMarker = nullptr;
        std::string SystemName;
    };

    void RegisterUpdateCallback(std::function<void()> action, std::string systemName);
    void RegisterFixedUpdateCallback(std::function<void()> action, std::string systemName);
    void RegisterLateUpdateCallback(std::function<void()> action, std::string systemName);
    void UnRegisterUpdate(const std::string& systemName);
    void UnRegisterFixedUpdate(const std::string& systemName);
    void UnRegisterLateUpdate(const std::string& systemName);
    void Clear();

    const std::vector<UpdateCallback>& UpdateCallbacks() const { return _updateCallbacks; }
    const std::vector<UpdateCallback>& FixedUpdateCallbacks() const {
        return _fixedUpdateCallbacks;
    }
    const std::vector<UpdateCallback>& LateUpdateCallbacks() const { return _lateUpdateCallbacks; }

    void Update() override { Dispatch(_updateCallbacks); }
    void FixedUpdate() override { Dispatch(_fixedUpdateCallbacks); }
    void LateUpdate() override { Dispatch(_lateUpdateCallbacks); }

private:
    static void RegisterCallback(std::vector<UpdateCallback>& list, std::function<void()> action,
                                 std::string systemName);
    static void UnRegisterCallback(std::vector<UpdateCallback>& list,
                                   const std::string& systemName);
    static void Dispatch(std::vector<UpdateCallback>& list);

    std::vector<UpdateCallback> _updateCallbacks;
    std::vector<UpdateCallback> _fixedUpdateCallbacks;
    std::vector<UpdateCallback> _lateUpdateCallbacks;
};

class Loop {
public:
    // Creates the LoopHelper object unless a live one exists.
    static void Initialize();
    static void RegisterUpdate(std::function<void()> action, std::string systemName);
    static void RegisterFixedUpdate(std::function<void()> action, std::string systemName);
    static void RegisterLateUpdate(std::function<void()> action, std::string systemName);
    static void UnRegisterUpdate(const std::string& systemName);
    static void UnRegisterFixedUpdate(const std::string& systemName);
    static void UnRegisterLateUpdate(const std::string& systemName);
    static void ClearLoop();

    // The helper, or null before Initialize (for the state dump and tests).
    static LoopHelper* Helper() { return _helper.Get(); }

private:
    static LoopHelper& Require();
    static inline engine::Ref<LoopHelper> _helper;
};

}  // namespace Talwick
