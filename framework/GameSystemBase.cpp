/*
 * Turns a hook's name into a callable that holds a bare pointer to this system, so the callable
 * must be dropped before the system is destroyed; an unknown name clears the caller's hook.
 */
#include "framework/GameSystemBase.h"

namespace Talwick {

bool GameSystemBase<void>::TryGetHook(std::string_view name, std::function<void()>& hook) {
    if (name == "Initialize") {
        hook = [this] { Initialize(); };
    } else if (name == "OnAllSystemInitialized") {
        hook = [this] { OnAllSystemInitialized(); };
    } else if (name == "OnUpdate") {
        hook = [this] { OnUpdate(); };
    } else if (name == "OnFixedUpdate") {
        hook = [this] { OnFixedUpdate(); };
    } else if (name == "OnLateUpdate") {
        hook = [this] { OnLateUpdate(); };
    } else {
        hook = nullptr;
        return false;
    }
    return true;
}

}  // namespace Talwick
