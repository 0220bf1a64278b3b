// Preloaded into a test process, it stands for a file system without second
// links (FAT): every hard link is refused as such a file system refuses it.
#include <cerrno>
#include <unistd.h>

extern "C" int link(const char*, const char*)
{
    errno = EPERM;
    return -1;
}

extern "C" int linkat(int, const char*, int, const char*, int)
{
    errno = EPERM;
    return -1;
}
