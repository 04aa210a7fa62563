// Writing a whole file of the player's so that a crash or a power cut at any moment leaves either
// the old content or the new, never part of one: the text goes to a temporary file of this
// process beside it (<file>.<pid>.tmp), is flushed to disk, renamed over the file, and the
// folder is flushed so the rename itself is durable. The preference store and My levels write
// this way.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

// True when `file` now holds `text`. Otherwise `error` says what failed, with the path, and
// `code` is the errno behind it (ENOSPC for a full disk); the temporary file is removed and
// `file` is as it was. A link at the temporary name is never followed.
bool WriteFileAtomically(const std::filesystem::path& file, const std::string& text,
                         std::string& error, int& code);

// Files completed by WriteFileAtomically in this process: a backend that copies the data folder
// elsewhere (the web build's browser storage) copies it again when this moves.
std::size_t AtomicWriteCount();

}  // namespace engine
