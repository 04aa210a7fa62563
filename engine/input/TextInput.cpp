// Typed and pasted text, and the clipboard; see TextInput.h.
#include "engine/input/TextInput.h"

namespace engine::input {

TextInput::TextInput(Runtime& runtime) : runtime_(runtime) {
    hook_ = runtime_.AddHook(Phase::EndOfFrame, [this] {
        typed_.clear();
        erases_ = 0;
        submitted_ = false;
    });
}

TextInput::~TextInput() {
    // The hook's lambda captures this, so it must not outlive the object.
    runtime_.RemoveHook(hook_);
}

void TextInput::Type(std::string_view text) {
    if (typed_.size() >= kMaxText) return;
    // The check above keeps this subtraction from wrapping: with 1020 bytes held, a 10-byte text
    // adds its first 4.
    typed_.append(text.substr(0, kMaxText - typed_.size()));
}

void TextInput::Paste(std::string_view text) {
    paste_.assign(text.substr(0, kMaxText));
    // Set even for empty text, so HasPaste can be true while TakePaste returns an empty string.
    hasPaste_ = true;
}

std::string TextInput::TakeTyped() {
    return std::exchange(typed_, {});
}

int TextInput::TakeErases() {
    return std::exchange(erases_, 0);
}

bool TextInput::TakeSubmit() {
    return std::exchange(submitted_, false);
}

std::string TextInput::TakePaste() {
    hasPaste_ = false;
    return std::exchange(paste_, {});
}

void TextInput::SetWanted(bool wanted) {
    if (wanted == wanted_) return;
    // Stored before the callback runs, so Wanted() called from inside it already gives the new
    // value.
    wanted_ = wanted;
    if (wantedChanged) wantedChanged(wanted);
}

void TextInput::RequestClipboard() {
    if (requestClipboard) {
        requestClipboard();
    } else {
        // With no callback set, the paste is ready before this returns.
        Paste(clipboard_);
    }
}

void TextInput::CopyToClipboard(const std::string& text) {
    clipboard_ = text.substr(0, kMaxText);
    if (copyToClipboard) copyToClipboard(text);
}

}  // namespace engine::input
