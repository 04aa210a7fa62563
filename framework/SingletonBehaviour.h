// A component of which the loaded scenes hold one instance, reached through Instance() without
// being registered anywhere: found by a search of all loaded components (inactive ones included)
// and cached while it lives.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"

namespace Talwick {

template <class T>
class SingletonBehaviour : public engine::Component {
public:
    // The one live instance, or none when there is none or more than one (then nothing is cached
    // and the next call searches again).
    static T* Instance() {
        // A runtime made inside another one's frame finds its own instance, not the outer one's.
        if (T* cached = _instance.Get(); cached && cached->InCurrentRuntime()) return cached;
        if (!engine::Runtime::HasCurrent()) return nullptr;
        auto found = engine::Runtime::Current().FindAll<T>(true);
        if (found.size() != 1) return nullptr;
        _instance = found.front();
        return found.front();
    }

private:
    static inline engine::Ref<T> _instance;
};

// The variant that survives scene loads: a duplicate destroys itself at the end of the frame.
template <class T>
class SingletonDDOL : public SingletonBehaviour<T> {
public:
    void Awake() override {
        if (SingletonBehaviour<T>::Instance() != static_cast<T*>(this)) {
            engine::Runtime::Current().Destroy(&this->Owner());
        }
        this->Owner().MarkSurvivesSceneLoads();
        OnAwake();
    }

protected:
    virtual void OnAwake() {}
};

}  // namespace Talwick
