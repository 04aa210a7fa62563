// Crash-safe whole-file writes; see FileWrite.h.
#include "engine/core/FileWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

namespace fs = std::filesystem;

std::size_t g_writes = 0;

bool WriteAll(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool WriteFileAtomically(const fs::path& file, const std::string& text, std::string& error,
                         int& code) {
    const fs::path folder = file.parent_path();
    const std::string base = file.string() + "." + std::to_string(::getpid());
    fs::path temp = base + ".tmp";
    auto fail = [&](const std::string& what) {
        code = errno;
        error = what + ": " + std::strerror(code);
        return false;
    };
    int fd = -1;
    // O_NOFOLLOW: a link at the temporary name must not send the write elsewhere. Something
    // that is not ours under that name (a folder, a link) is stepped around, not fought.
    for (int n = 1; fd < 0 && n <= 4; ++n) {
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd >= 0 || (errno != EISDIR && errno != ELOOP)) break;
        temp = base + "-" + std::to_string(n) + ".tmp";
    }
    if (fd < 0) return fail("cannot create the temporary file " + temp.string());
    auto failAndRemove = [&](const std::string& what) {
        const int saved = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());  // a half-written file would only take room on a full disk
        errno = saved;
        return fail(what);
    };
    if (!WriteAll(fd, text))
        return failAndRemove("cannot write the temporary file " + temp.string());
    if (::fsync(fd) != 0) {
        return failAndRemove("cannot flush the temporary file " + temp.string() + " to disk");
    }
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return failAndRemove("cannot close the temporary file " + temp.string());
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        return failAndRemove("cannot rename " + temp.string() + " to " + file.string());
    }
    // The rename itself must reach the disk, or a power cut could bring the old name back.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    ++g_writes;
    return true;
}

std::size_t AtomicWriteCount() {
    return g_writes;
}

}  // namespace engine
