#include "packers/common/list_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace packers {

namespace {

// A list names what a run takes: 64 MiB is far more than any folder gives.
constexpr off_t kListFileBound = 64 * 1024 * 1024;

} // namespace

std::optional<std::vector<std::string>> ReadListFile(const std::string& path)
{
    // Only a plain file, opened without waiting (a pipe would block) and
    // checked on the descriptor itself, and no more than a list can hold.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat st;
    std::string bytes;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kListFileBound;
    char buffer[65536];
    while (ok) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got == 0)
            break;
        ok = got > 0 && bytes.size() + static_cast<std::size_t>(got) <= static_cast<std::size_t>(kListFileBound);
        if (ok)
            bytes.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    if (!ok)
        return std::nullopt;
    if (std::size_t end = bytes.find('\x1a'); end != std::string::npos)
        bytes.resize(end);

    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t nl = bytes.find('\n', start);
        std::string line = bytes.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(std::move(line));
        if (nl == std::string::npos)
            break;
        start = nl + 1;
    }
    return lines;
}

} // namespace packers
