// The page's keyboard, paste, clipboard and level links; see WebText.h.
#include "platform/web/WebText.h"

#include <emscripten.h>

#include <cstdlib>

#include "engine/input/TextInput.h"
#include "ui/screens/MyLevelsPanel.h"

namespace {

// Null until InstallWebText sets it, so a key or paste export called earlier does nothing. It is
// only borrowed: the runtime has to outlive the page's listeners.
engine::Runtime* g_runtime = nullptr;

// Looks the service up afresh on each call and gives null before the install, which each caller
// checks for.
engine::input::TextInput* Text() {
    return g_runtime ? &g_runtime->GetService<engine::input::TextInput>() : nullptr;
}

}  // namespace

// clang-format off
EM_JS(char*, tw_web_location_hash, (), {
    const text = (location.hash || "").slice(0, 4096);
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

// Keys reach the field only while it wants them; then Backspace and Enter are the field's, not
// the browser's (no navigation back, no form).
EM_JS(void, tw_web_listen_for_text, (), {
    const send = (fn, text) => {
        const size = lengthBytesUTF8(text) + 1;
        const at = _malloc(size);
        stringToUTF8(text, at, size);
        fn(at);
        _free(at);
    };
    Module.twSendPaste = (text) => send(_tw_web_text_paste, String(text).slice(0, 4096));
    document.addEventListener("keydown", (e) => {
        if (!Module.twWantsText || e.ctrlKey || e.metaKey || e.altKey) return;
        if (e.key === "Backspace") { _tw_web_text_key(1); e.preventDefault(); }
        else if (e.key === "Enter") { _tw_web_text_key(2); e.preventDefault(); }
        else if (e.key.length === 1) { send(_tw_web_text_type, e.key); e.preventDefault(); }
    });
    document.addEventListener("paste", (e) => {
        if (!Module.twWantsText || !e.clipboardData) return;
        Module.twSendPaste(e.clipboardData.getData("text"));
        e.preventDefault();
    });
    window.addEventListener("hashchange", () => {
        send(_tw_web_open_link, (location.hash || "").slice(0, 4096));
    });
});

// Keeps the wanted state on the page's side, where the keydown and paste listeners read it before
// they send anything or suppress the browser's own handling.
EM_JS(void, tw_web_want_text, (int wanted), {
    Module.twWantsText = wanted !== 0;
});

// The browser may ask the player first, and refuses outside a secure page: then nothing arrives
// and the console says why.
EM_JS(void, tw_web_read_clipboard, (), {
    if (!navigator.clipboard || !navigator.clipboard.readText) {
        console.warn("The browser offers no clipboard to read: paste with the keyboard instead");
        return;
    }
    navigator.clipboard.readText().then((text) => Module.twSendPaste(text),
        (e) => console.warn("The clipboard could not be read: " + e.message));
});

// The text is copied into a JavaScript string first, because the clipboard write finishes after
// this call has returned and the caller's pointer may be gone by then. Module.twClipboard holds
// the copy even when the browser refuses the write.
EM_JS(void, tw_web_write_clipboard, (const char* text), {
    const copied = UTF8ToString(text);
    Module.twClipboard = copied;
    if (!navigator.clipboard || !navigator.clipboard.writeText) {
        console.warn("The browser offers no clipboard to write to");
        return;
    }
    navigator.clipboard.writeText(copied).catch(
        (e) => console.warn("The clipboard could not be written: " + e.message));
});
// clang-format on

namespace platform::web {

// The page's script allocates the buffer with _malloc, so it is copied into a string and freed
// here.
std::string LocationHash() {
    char* hash = tw_web_location_hash();
    std::string out = hash ? hash : "";
    std::free(hash);
    return out;
}

// Call this once: another call would add a second set of listeners, and each key would then be
// typed twice.
void InstallWebText(engine::Runtime& runtime) {
    g_runtime = &runtime;
    auto& text = runtime.GetService<engine::input::TextInput>();
    text.requestClipboard = [] { tw_web_read_clipboard(); };
    text.copyToClipboard = [](const std::string& copied) {
        tw_web_write_clipboard(copied.c_str());
    };
    text.wantedChanged = [](bool wanted) { tw_web_want_text(wanted ? 1 : 0); };
    // Hands over the present state as well, since a field may already want text before the
    // callback above is set.
    tw_web_want_text(text.Wanted() ? 1 : 0);
    tw_web_listen_for_text();
}

}  // namespace platform::web

// The text lives in a buffer that the page frees as soon as this returns, so the pointer must not
// be kept. A typed "é" arrives as two UTF-8 bytes and a terminator.
extern "C" EMSCRIPTEN_KEEPALIVE void tw_web_text_type(const char* text) {
    if (auto* t = Text()) t->Type(text);
}

extern "C" EMSCRIPTEN_KEEPALIVE void tw_web_text_paste(const char* text) {
    if (auto* t = Text()) t->Paste(text);
}

// 1: Backspace, 2: Enter.
extern "C" EMSCRIPTEN_KEEPALIVE void tw_web_text_key(int key) {
    auto* t = Text();
    if (!t) return;
    if (key == 1) t->Erase();
    if (key == 2) t->Submit();
}

// Needs no text field, so it bypasses Text(). A hash removed from the address arrives as an empty
// string.
extern "C" EMSCRIPTEN_KEEPALIVE void tw_web_open_link(const char* hash) {
    Game::UISystem::Scripts::MyLevelsPanel::OpenLink(hash ? hash : "");
}
