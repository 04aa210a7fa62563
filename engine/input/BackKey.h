// The system's "back": Escape on a desktop, the back key or gesture a phone reports. A backend
// presses it between frames; in the next frame the game's screens take it in their update, the
// first one that has a use for it (a popup closes, a level goes back to the map), and a press
// that nobody took is dropped when the frame ends, so it never lands on a later screen.
#pragma once

#include "engine/core/Runtime.h"

namespace engine::input {

class BackKey : public Service {
public:
    explicit BackKey(Runtime& runtime);
    ~BackKey() override;
    BackKey(const BackKey&) = delete;
    BackKey& operator=(const BackKey&) = delete;

    // The backend: the key went down (a held key's repeats are not presses).
    void Press() { pressed_ = true; }
    // The game: true once for a press in this frame; whoever gets true acts on it.
    bool Take() {
        const bool was = pressed_;
        pressed_ = false;
        return was;
    }
    bool Pressed() const { return pressed_; }

private:
    Runtime& runtime_;
    Runtime::HookId hook_ = 0;
    bool pressed_ = false;
};

}  // namespace engine::input
