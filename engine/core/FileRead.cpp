// Bounded reads of regular files.
#include "engine/core/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// Whole multiples of a MiB are shortened: 4194304 gives "4 MiB", 5000 gives "5000 bytes".
std::string SizeText(std::size_t bytes) {
    if (bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

FileText ReadBoundedFile(const std::filesystem::path& path, std::size_t maxBytes) {
    FileText out;
    // Drops text already read, so a failed result never carries part of a file.
    auto fail = [&](ReadProblem problem, const std::string& why) {
        out.text.clear();
        out.problem = problem;
        out.reason = why;
        out.error = path.string() + ": " + why;
        return out;
    };
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer, forever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        // ENOTDIR means a parent in the path is not a folder, so the file cannot exist there
        // either.
        if (e == ENOENT || e == ENOTDIR) return fail(ReadProblem::Missing, "missing");
        return fail(ReadProblem::Unreadable, std::string("cannot be opened: ") + std::strerror(e));
    }
    struct stat st {};
    // Examines the open descriptor, not the path, so the checks hold for the very file read below
    // even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) {
        // Saved first, as close may overwrite errno.
        const int e = errno;
        ::close(fd);
        return fail(ReadProblem::Unreadable,
                    std::string("cannot be examined: ") + std::strerror(e));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(ReadProblem::NotRegular,
                    std::string("is ") + KindOf(st.st_mode) + ", expected a regular file");
    }
    // A file of exactly maxBytes passes; a larger one is refused before a buffer of its size is
    // allocated.
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return fail(ReadProblem::TooLarge, "is " + std::to_string(st.st_size) +
                                               " bytes, more than the " + SizeText(maxBytes) +
                                               " such a file may have");
    }
    // Up to one byte past the limit, so that a file that grows while it is read is caught too.
    out.text.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t got = 0;
    for (;;) {
        // Full only when the file outgrew its examined size. With a limit of 10000 and 100 bytes
        // examined, the buffer goes 101, 4298, then 10001 (12692 capped), and once that is full
        // the loop ends.
        if (got == out.text.size()) {
            if (out.text.size() > maxBytes) break;
            out.text.resize(std::min(maxBytes + 1, out.text.size() * 2 + 4096));
        }
        const ssize_t n = ::read(fd, out.text.data() + got, out.text.size() - got);
        if (n < 0) {
            // Interrupted before any byte arrived: got is unchanged, so the same read is repeated.
            if (errno == EINTR) continue;
            const int e = errno;
            ::close(fd);
            return fail(ReadProblem::Unreadable,
                        std::string("cannot be read: ") + std::strerror(e));
        }
        // End of file. The spare byte lets an unchanged file get here without growing the buffer:
        // 100 bytes fill 100 of 101, and the next read returns 0.
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got > maxBytes) {
        return fail(ReadProblem::TooLarge,
                    "grew past the " + SizeText(maxBytes) + " such a file may have while read");
    }
    // Cuts the unused tail, also when the file shrank after it was examined.
    out.text.resize(got);
    return out;
}

Result<std::string> ReadDesignerFile(const std::filesystem::path& path, std::size_t maxBytes) {
    FileText read = ReadBoundedFile(path, maxBytes);
    // Only the message with the path survives here; callers that must tell a missing file from an
    // unreadable one need ReadBoundedFile.
    if (!read) return Result<std::string>::Fail(read.error);
    return Result<std::string>::Ok(std::move(read.text));
}

}  // namespace engine
