// The touch tracker's events in rope terms: a touch that starts on a rope handle selects it; while
// a handle is held, moves are forwarded; the end of a touch is forwarded.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "framework/GameSystemBase.h"

namespace Game::RopeSystem::Scripts {

class RopeHandle;

class TanglewireInputManager : public Talwick::GameSystemBase<TanglewireInputManager> {
public:
    engine::Event<RopeHandle*> RopeHandleSelected;
    engine::Event<glm::vec2> RopeHandleMoved;
    engine::Event<> TouchEnd;

    // A plug's touch target: a disc this wide round its centre on screen, in dp (device-independent
    // pixels, 160 a screen inch), at least the width a fingertip needs however far the camera
    // stands.
    static constexpr float kTouchTargetDp = 48.0f;

    // The handle under a viewport point, as the touch start sees it; null when none. A ray that
    // hits a plug's collider takes that plug; otherwise the plug whose centre on screen is
    // nearest, if it lies within half the touch target. Nearest wins, so where two targets
    // overlap each point still belongs to one plug only.
    static RopeHandle* HandleUnder(glm::vec2 viewport);

protected:
    void OnInitialize() override;
    void OnShutdown() override;

private:
    void OnTouchStarted(glm::vec2 touchPosition, bool isOnUi);
    void OnTouchContinues(glm::vec2 touchPos, bool isOnUi);
    void OnTouchCompleted(glm::vec2 position, bool isOnUi, bool isTap);

    engine::EventToken _started = 0, _continues = 0, _completed = 0;
};

}  // namespace Game::RopeSystem::Scripts
