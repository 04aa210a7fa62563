/*
 * Switches a component on and off, names its class and passes its routines to the owner's runtime.
 * Enabling is tracked twice: the requested flag, and whether OnEnable has run without its
 * OnDisable, so the callbacks stay paired.
 */
#include "engine/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

bool Component::InCurrentRuntime() const {
    return owner_ && Runtime::HasCurrent() && &owner_->GetRuntime() == &Runtime::Current();
}

Component::~Component() = default;

Transform& Component::GetTransform() const {
    return owner_->GetTransform();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is already stored here, so a switch on an ownerless or inactive object is
    // remembered without running callbacks.
    if (!owner_ || owner_->constructing_ || !owner_->ActiveInHierarchy()) return;
    try {
        if (enabled && !enabledState_) {
            if (!awoken_) {
                awoken_ = true;
                Awake();
            }
            enabledState_ = true;
            OnEnable();
        } else if (!enabled && enabledState_) {
            // Cleared before the callback, so a nested SetEnabled sees the new state.
            enabledState_ = false;
            OnDisable();
        }
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
}

const std::string& Component::QualifiedClassName() const {
    if (qualifiedName_.empty()) {
        int status = 0;
        char* out = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
        qualifiedName_ = status == 0 && out ? out : typeid(*this).name();
        // The demangled buffer is malloc'd, hence free, which accepts null.
        std::free(out);
        // Class templates read "Name<Arg>"; the short name keeps the argument list.
    }
    return qualifiedName_;
}

std::string_view Component::ClassName() const {
    std::string_view q = QualifiedClassName();
    std::size_t angle = q.find('<');
    // Searching back from the angle bracket skips scopes inside template arguments:
    // "engine::Foo<game::Bar>" gives "Foo<game::Bar>".
    std::size_t cut = q.rfind("::", angle);
    return cut == std::string_view::npos ? q : q.substr(cut + 2);
}

RoutineId Component::StartRoutine(Routine routine) {
    return owner_->GetRuntime().StartRoutine(this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
    if (id != 0) owner_->GetRuntime().StopRoutine(id);
}

void Component::StopAllRoutines() {
    owner_->GetRuntime().StopRoutines(this);
}

}  // namespace engine
