#include "platform/sdl/PointerInput.h"

#include <SDL.h>

namespace platform::sdl {

using engine::input::PointerEvent;
using engine::input::PointerPhase;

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
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (down == mouseDown_) return true;
            // A finger already holds pointer 0; the mouse waits its turn.
            if (down && slots_[0] != -1) return true;
            mouseDown_ = down;
            feed.events.push_back(
                {0, down ? PointerPhase::Down : PointerPhase::Up,
                 FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)),
                 false});
            return true;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            if (mouseDown_) {
                feed.events.push_back(
                    {0, PointerPhase::Move,
                     FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)),
                     false});
            }
            return true;
        }
        case SDL_FINGERDOWN: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;
            ++fingersDown_;
            if (fingersDown_ >= 3 && threeFingerArmed_) {
                threeFingerTap_ = true;
                threeFingerArmed_ = false;
            }
            int slot = -1;
            if (slots_[0] == -1 && !mouseDown_) {
                slot = 0;
            } else if (slots_[1] == -1 && feed.multiTouchEnabled && slots_[0] != -1) {
                slot = 1;
            }
            if (slot < 0) return true;
            slots_[slot] = e.tfinger.fingerId;
            feed.events.push_back(
                {slot, PointerPhase::Down, FromNormalized(e.tfinger.x, e.tfinger.y), true});
            return true;
        }
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;
            const bool up = e.type == SDL_FINGERUP;
            if (up) {
                fingersDown_ = std::max(0, fingersDown_ - 1);
                if (fingersDown_ == 0) threeFingerArmed_ = true;
            }
            for (int slot = 0; slot < 2; ++slot) {
                if (slots_[slot] != e.tfinger.fingerId) continue;
                feed.events.push_back({slot, up ? PointerPhase::Up : PointerPhase::Move,
                                       FromNormalized(e.tfinger.x, e.tfinger.y), true});
                if (up) slots_[slot] = -1;
            }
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
