#pragma once
// A file size limit (RLIMIT_FSIZE) for as long as it lives, with SIGXFSZ
// ignored: writes past it fail as on a full disk, in this process and in
// the programs it starts meanwhile.
#include <csignal>
#include <sys/resource.h>

namespace sktest {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &before_);
        rlimit room = before_;
        room.rlim_cur = bytes;
        std::signal(SIGXFSZ, SIG_IGN);
        ok_ = setrlimit(RLIMIT_FSIZE, &room) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, SIG_DFL);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool ok() const { return ok_; }

private:
    rlimit before_{};
    bool ok_ = false;
};

} // namespace sktest
