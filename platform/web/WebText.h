// The page's side of text: the keyboard's keys and the paste event for a text field that wants
// them, the browser's clipboard, and the page address's `#level=CODE` link (read at start and
// on every hash change). What the address holds is outside input: it goes, as text, only to the
// game's code reader (MyLevelsPanel::OpenLink), never anywhere else.
#pragma once

#include <string>

#include "engine/core/Runtime.h"

namespace platform::web {

// The address's hash ("#level=..."), at most 4 KiB of it; empty when there is none.
std::string LocationHash();
// Connects the page's keys, paste and clipboard to the runtime's TextInput, and its hash
// changes to the game's link opening.
void InstallWebText(engine::Runtime& runtime);

}  // namespace platform::web
