#include "runner/run_mark.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/conventions.h"
#include "platform/files.h"
#include "platform/set_files.h"
#include "platform/text.h"
#include "runner/repack.h"

namespace runner {

namespace {

std::string MarkFileName(const std::string& name)
{
    return name + std::string(platform::kPatternExt);
}

std::string MarkBytes(const std::string& dir, const std::string& fileName, const std::string& backup,
                      RunPhase phase)
{
    const std::string end(platform::kLineEnd);
    std::string bytes = platform::MarkHead(fileName, phase == RunPhase::Unpacking ? platform::MarkState::Unpacking
                                                                                    : platform::MarkState::Running) +
                        backup + end;
    // Every set's files stay out of this set's archive.
    for (const platform::DirEntry& entry : platform::FindFiles(dir, platform::kAllFiles, platform::kAttrAnyFile))
        if (platform::IsSetFile(entry.name) && entry.name != fileName && entry.name != backup)
            bytes += entry.name + end;
    return bytes;
}

} // namespace

std::unique_ptr<RunMark> RunMark::Claim(const std::string& dir, const std::string& name)
{
    const std::string fileName = MarkFileName(name);
    const std::string path = platform::JoinPath(dir, fileName);
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    Found found = Found::Other;
    if (fd < 0 && errno == ENOENT) {
        fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        found = Found::Nothing;
    }
    if (fd < 0)
        return nullptr;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return nullptr;
    }
    std::string bytes;
    if (found != Found::Nothing && platform::ReadWholeFile(path, bytes))
        found = platform::ReadMark(fileName, bytes);
    return std::unique_ptr<RunMark>(new RunMark(dir, fileName, BackupFileName(name), fd, found));
}

RunMark::RunMark(std::string dir, std::string fileName, std::string backup, int fd, Found found)
    : dir_(std::move(dir)), path_(platform::JoinPath(dir_, fileName)), fileName_(std::move(fileName)),
      backup_(std::move(backup)), fd_(fd), found_(found)
{
}

RunMark::~RunMark()
{
    if (fd_ >= 0)
        close(fd_);
}

bool RunMark::SetPhase(RunPhase phase)
{
    const std::string bytes = MarkBytes(dir_, fileName_, backup_, phase);
    written_ = true;
    if (ftruncate(fd_, 0) != 0)
        return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return fdatasync(fd_) == 0;
}

void RunMark::Remove()
{
    unlink(path_.c_str());
    close(fd_);
    fd_ = -1;
}

void RunMark::Abandon()
{
    if (!written_ && found_ == Found::Nothing)
        unlink(path_.c_str());
    close(fd_);
    fd_ = -1;
}

} // namespace runner
