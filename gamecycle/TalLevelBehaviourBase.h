// The framework's base of every level object: sets the level's sky when it is initialised and
// raises the level's lifecycle events.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/render/Material.h"

namespace Talwick::TalwickGameCycle {

class TalLevelBehaviourBase : public engine::Component {
public:
    virtual void Initialize();
    virtual void StartLevel();
    virtual void DoBeforeDispose() {}
    void Complete(bool isSuccess);

    bool isInitialized() const { return _isInitialized; }
    void SetIsInitialized(bool value);

    void SetSkybox(std::shared_ptr<engine::render::Material> skybox) {
        _skybox = std::move(skybox);
    }
    const std::shared_ptr<engine::render::Material>& Skybox() const { return _skybox; }

    engine::Event<> Initialized;
    engine::Event<> Started;
    engine::Event<bool> Completed;

protected:
    std::shared_ptr<engine::render::Material> _skybox;
    bool _isInitialized = false;
};

}  // namespace Talwick::TalwickGameCycle
