// Reading a whole file that a player or a designer can touch, bounded: only a regular file is
// read (a FIFO, a device or a socket would hang the game or never end), and only up to a size the
// caller states, so that a link to /dev/zero or a runaway file costs a clear message instead of
// all the machine's memory. The open itself never blocks (a FIFO without a writer would).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "engine/core/Result.h"

namespace engine {

// Sizes in bytes.
inline constexpr std::size_t kMiB = std::size_t{1} << 20;
// Every file under assets/ (levels, configuration, templates) and driver scripts: the largest
// shipped today is a few kilobytes.
inline constexpr std::size_t kDesignerFileLimit = 4 * kMiB;

// Why a read failed, for callers that treat "not there" apart from "there but unreadable".
enum class ReadProblem { None, Missing, NotRegular, TooLarge, Unreadable };

struct FileText {
    std::string text;
    ReadProblem problem = ReadProblem::None;
    // What was wrong ("is a FIFO, expected a regular file"), and the same after the file's path;
    // both empty when read.
    std::string reason;
    std::string error;
    explicit operator bool() const { return problem == ReadProblem::None; }
};

// The file's bytes, or why not. Symbolic links are followed (the file they name is what is
// checked); `maxBytes` is the largest size read.
FileText ReadBoundedFile(const std::filesystem::path& path, std::size_t maxBytes);

// The same as a Result, its message "<path>: <what was wrong>".
Result<std::string> ReadDesignerFile(const std::filesystem::path& path,
                                     std::size_t maxBytes = kDesignerFileLimit);

}  // namespace engine
