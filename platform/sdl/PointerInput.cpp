// SDL's mouse and fingers into the pointer feed; see PointerInput.h.
#include "platform/sdl/PointerInput.h"

#include <SDL.h>

#include <algorithm>

namespace platform::sdl {

// Handle converts every position with these sizes, so they have to be set again whenever the
// window or its drawable changes size.
void PointerInput::SetWindowSize(int windowW, int windowH, int drawableW, int drawableH) {
    window_.SetSize(glm::vec2(glm::ivec2(windowW, windowH)), {drawableW, drawableH});
}

bool PointerInput::Handle(const SDL_Event& e, engine::input::PointerFeed& feed) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Other buttons are dropped on release as well as on press, so letting go of the right
            // button cannot end a left-button drag.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return false;
            // SDL gives the mouse in window units but fingers as fractions of the window, hence
            // FromLayout here and FromFraction below.
            const glm::vec2 at = window_.FromLayout(
                {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                pointers_.MouseDown(at, feed);
            } else {
                pointers_.MouseUp(at, feed);
            }
            return true;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            pointers_.MouseMove(window_.FromLayout({static_cast<float>(e.motion.x),
                                                    static_cast<float>(e.motion.y)}),
                                feed);
            return true;
        }
        case SDL_FINGERDOWN: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;
            ++fingersDown_;
            // Fires once per gesture: with counts 1, 2, 3 the third finger sets the tap and
            // disarms it, so a fourth finger, or going 3, 2, 3, adds nothing until all are lifted.
            if (fingersDown_ >= 3 && threeFingerArmed_) {
                threeFingerTap_ = true;
                threeFingerArmed_ = false;
            }
            pointers_.FingerDown(e.tfinger.fingerId,
                                 window_.FromFraction({e.tfinger.x, e.tfinger.y}), feed);
            return true;
        }
        case SDL_FINGERMOTION: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;
            pointers_.FingerMove(e.tfinger.fingerId,
                                 window_.FromFraction({e.tfinger.x, e.tfinger.y}), feed);
            return true;
        }
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;
            // ReleaseAll zeroes the count while fingers may still be down; their late releases
            // would otherwise take it to -1, and the next three fingers would only reach 2.
            fingersDown_ = std::max(0, fingersDown_ - 1);
            if (fingersDown_ == 0) threeFingerArmed_ = true;
            pointers_.FingerUp(e.tfinger.fingerId, window_.FromFraction({e.tfinger.x, e.tfinger.y}),
                               feed);
            return true;
        }
        default:
            return false;
    }
}

bool PointerInput::ReleaseAll(engine::input::PointerFeed& feed) {
    // The feed may already hold events, so only growth shows that something was let go.
    const std::size_t before = feed.events.size();
    pointers_.ReleaseAll(feed);
    fingersDown_ = 0;
    threeFingerArmed_ = true;
    return feed.events.size() > before;
}

// Reading clears the flag, so several taps between two calls count as one.
bool PointerInput::TakeThreeFingerTap() {
    const bool t = threeFingerTap_;
    threeFingerTap_ = false;
    return t;
}

}  // namespace platform::sdl
