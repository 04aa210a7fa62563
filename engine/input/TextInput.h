// Text the player types or pastes, and the system clipboard: the keyboard's characters (SDL's
// text input on a desktop, the page's keys in a browser), Backspace and Enter, and text the
// clipboard hands over. A backend feeds it between frames; in the next frame the one text field
// that wants text takes it, and whatever nobody took is dropped when the frame ends, so a key
// never lands on a later screen.
//
// The clipboard is the backend's: reading may answer at once (SDL) or later (a browser asks the
// player first), so a read is a request whose text arrives as a paste. Without a backend (the
// headless game, tests) the clipboard is a string of its own that scripts set and read.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Runtime.h"

namespace engine::input {

class TextInput : public Service {
public:
    // At most this many bytes are taken from one paste or one frame's typing: a share code is
    // 200 characters, a whole link a little more; the rest of a clipboard is not the game's.
    static constexpr std::size_t kMaxText = 1024;

    explicit TextInput(Runtime& runtime);
    ~TextInput() override;
    TextInput(const TextInput&) = delete;
    TextInput& operator=(const TextInput&) = delete;

    // The backend: characters typed (UTF-8), Backspace, Enter, and text the clipboard gave.
    void Type(std::string_view text);
    void Erase() { ++erases_; }
    void Submit() { submitted_ = true; }
    void Paste(std::string_view text);

    // The game: what arrived for this frame; whoever takes it acts on it.
    std::string TakeTyped();
    int TakeErases();
    bool TakeSubmit();
    // A paste stays until taken or replaced (a browser's answer may come frames after the ask).
    bool HasPaste() const { return hasPaste_; }
    std::string TakePaste();

    // Whether a text field wants the keyboard (the backend starts its text input, a phone its
    // keyboard); true while the field has the focus.
    void SetWanted(bool wanted);
    bool Wanted() const { return wanted_; }

    // The clipboard. `RequestClipboard` asks for its text, which arrives as a paste;
    // `CopyToClipboard` puts text on it. `Clipboard` is the stand-in's text (no backend).
    void RequestClipboard();
    void CopyToClipboard(const std::string& text);
    const std::string& Clipboard() const { return clipboard_; }
    // What a backend provides; both unset without one. `wantedChanged` hears SetWanted.
    std::function<void()> requestClipboard;
    std::function<void(const std::string&)> copyToClipboard;
    std::function<void(bool)> wantedChanged;

private:
    Runtime& runtime_;
    Runtime::HookId hook_ = 0;
    std::string typed_;
    int erases_ = 0;
    bool submitted_ = false;
    std::string paste_;
    bool hasPaste_ = false;
    bool wanted_ = false;
    std::string clipboard_;
};

}  // namespace engine::input
