// SDL's mouse and fingers into the pointer feed; see PointerInput.h.
#include "platform/sdl/PointerInput.h"

#include <SDL.h>

#include <algorithm>

namespace platform::sdl {

void PointerInput::SetWindowSize(int windowW, int windowH, int drawableW, int drawableH) {
    windowW_ = std::max(windowW, 1);
    windowH_ = std::max(windowH, 1);
    drawableW_ = std::max(drawableW, 1);
    drawableH_ = std::max(drawableH, 1);
}

glm::vec2 PointerInput::FromWindow(float x, float y) const {
    const float sx = static_cast<float>(drawableW_) / static_cast<float>(windowW_);
    const float sy = static_cast<float>(drawableH_) / static_cast<float>(windowH_);
    return {x * sx, static_cast<float>(drawableH_) - y * sy};
}

glm::vec2 PointerInput::FromNormalized(float x, float y) const {
    return {x * static_cast<float>(drawableW_), (1.0f - y) * static_cast<float>(drawableH_)};
}

bool PointerInput::Handle(const SDL_Event& e, engine::input::PointerFeed& feed) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return false;
            const glm::vec2 at =
                FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                pointers_.MouseDown(at, feed);
            } else {
                pointers_.MouseUp(at, feed);
            }
            return true;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            pointers_.MouseMove(
                FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)), feed);
            return true;
        }
        case SDL_FINGERDOWN: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;
            ++fingersDown_;
            if (fingersDown_ >= 3 && threeFingerArmed_) {
                threeFingerTap_ = true;
                threeFingerArmed_ = false;
            }
            pointers_.FingerDown(e.tfinger.fingerId, FromNormalized(e.tfinger.x, e.tfinger.y),
                                 feed);
            return true;
        }
        case SDL_FINGERMOTION: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;
            pointers_.FingerMove(e.tfinger.fingerId, FromNormalized(e.tfinger.x, e.tfinger.y),
                                 feed);
            return true;
        }
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;
            fingersDown_ = std::max(0, fingersDown_ - 1);
            if (fingersDown_ == 0) threeFingerArmed_ = true;
            pointers_.FingerUp(e.tfinger.fingerId, FromNormalized(e.tfinger.x, e.tfinger.y), feed);
            return true;
        }
        default:
            return false;
    }
}

bool PointerInput::TakeThreeFingerTap() {
    const bool t = threeFingerTap_;
    threeFingerTap_ = false;
    return t;
}

}  // namespace platform::sdl
