#pragma once
// This process's standard input taken from a file for the lifetime of the
// object: a test that wants no terminal gets none, wherever it is run.
#include <fcntl.h>
#include <unistd.h>

namespace sktest {

class ScopedStandardInput {
public:
    explicit ScopedStandardInput(const char* path = "/dev/null") : saved_(dup(STDIN_FILENO))
    {
        const int fd = open(path, O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            dup2(fd, STDIN_FILENO);
            close(fd);
        }
    }
    ~ScopedStandardInput()
    {
        if (saved_ >= 0) {
            dup2(saved_, STDIN_FILENO);
            close(saved_);
        }
    }
    ScopedStandardInput(const ScopedStandardInput&) = delete;
    ScopedStandardInput& operator=(const ScopedStandardInput&) = delete;

private:
    int saved_;
};

} // namespace sktest
