#pragma once
// What the fuzz targets share: a check whose failure aborts, which
// libFuzzer reports with the input that did it, and a scratch file.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)

// A file of this name in a fresh folder, in memory where there is some:
// targets that go through the file system write it once an input. The
// folder goes when the process ends.
inline std::string FuzzScratchFile(const char* name)
{
    static std::string dir, file;
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::getenv("TMPDIR");
    dir = std::string(base ? base : "/tmp") + "/sakwator-fuzz-XXXXXX";
    if (!mkdtemp(dir.data()))
        std::abort();
    file = dir + "/" + name;
    std::atexit([] {
        unlink(file.c_str());
        rmdir(dir.c_str());
    });
    return file;
}
