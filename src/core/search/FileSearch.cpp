#include "core/search/FileSearch.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/platform/Errors.h"
#include "core/platform/FileCheck.h"

namespace pelm {

namespace {

// Where the slice's last complete line ends: after its last line break, where
// a CR at the very end waits for the next slice (it may be the head of CR LF).
// 0 when no line break ends a line yet.
size_t CompleteLines(const char* s, size_t n) {
    for (size_t i = n; i-- > 0;) {
        if (s[i] == '\n') return i + 1;
        if (s[i] == '\r' && i + 1 < n) return i + 1;
    }
    return 0;
}

}  // namespace

size_t SearchFileInSlices(const std::string& fileName, const std::function<size_t(std::string_view)>& search,
                          size_t sliceBytes) {
    auto fail = [&](const std::string& why) {
        return EFOpenError(Format("Cannot open file \"%s\". %s", fileName.c_str(), why.c_str()));
    };
    // Only regular files, as the editor's load opens them.
    int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) throw fail(SystemErrorText(errno));
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat st;
    if (::fstat(fd, &st) != 0) throw fail(SystemErrorText(errno));
    if (std::string refused = NotRegularReason(st.st_mode); !refused.empty()) throw fail(refused);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

    std::vector<char> buf(std::max<size_t>(sliceBytes, 4096));
    size_t have = 0, total = 0;
    bool end = false;
    while (!end) {
        if (have == buf.size()) buf.resize(buf.size() * 2);  // one line fills the buffer
        const ssize_t got = ::read(fd, buf.data() + have, buf.size() - have);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw fail(SystemErrorText(errno));
        if (got == 0) end = true;
        have += static_cast<size_t>(got);
        const size_t lines = end ? have : CompleteLines(buf.data(), have);
        if (lines == 0) continue;
        total += search(std::string_view(buf.data(), lines));
        std::memmove(buf.data(), buf.data() + lines, have - lines);
        have -= lines;
    }
    return total;
}

}  // namespace pelm
