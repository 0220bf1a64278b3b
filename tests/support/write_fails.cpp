// Preloaded into pkunzip, it stands for a disk that fails: every write to
// a file whose name holds ".pkunzip-" (the front end's temporary files)
// fails with EIO, as a bad sector makes it fail.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace {

bool OnFailingFile(int fd)
{
    char link[64];
    char name[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, name, sizeof name - 1);
    if (n <= 0)
        return false;
    name[n] = '\0';
    return std::strstr(name, ".pkunzip-") != nullptr;
}

} // namespace

extern "C" ssize_t write(int fd, const void* data, size_t size)
{
    using Write = ssize_t (*)(int, const void*, size_t);
    static const auto real = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
    if (OnFailingFile(fd)) {
        errno = EIO;
        return -1;
    }
    return real(fd, data, size);
}
