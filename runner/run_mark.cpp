#include "runner/run_mark.h"

#include <cerrno>
#include <sys/file.h>
#include <unistd.h>

#include "platform/core/conventions.h"
#include "platform/core/file_entries.h"
#include "platform/core/files.h"
#include "set/set_files.h"
#include "set/set_names.h"
#include "platform/core/text.h"
#include "runner/backup.h"

namespace runner {

namespace {

std::string MarkFileName(const std::string& name)
{
    return set::SetFileName(name, set::kPatternExt);
}

std::string MarkBytes(const std::string& dir, const std::string& fileName, const std::string& backup, RunPhase phase,
                      const std::vector<std::string>& alsoExcluded)
{
    const std::string end(platform::kLineEnd);
    std::string bytes = set::MarkHead(fileName, phase == RunPhase::Unpacking ? set::MarkState::Unpacking
                                                                             : set::MarkState::Running) +
                        backup + end;
    // Every set's files stay out of this set's archive.
    for (const platform::DirEntry& entry : platform::FindFiles(dir, platform::kAllFiles, platform::kAttrAnyFile))
        if (set::IsSetFile(entry.name) && entry.name != fileName && entry.name != backup)
            bytes += entry.name + end;
    for (const std::string& entry : alsoExcluded) {
        if (bytes.size() + entry.size() + end.size() > platform::kMarkReadLimit)
            break;
        bytes += entry + end;
    }
    return bytes;
}

} // namespace

std::unique_ptr<RunMark> RunMark::Claim(const std::string& dir, const std::string& name)
{
    const std::string fileName = MarkFileName(name);
    const std::string path = platform::JoinPath(dir, fileName);
    // NAME.sk4 may be anything that someone put there: only a plain file
    // is taken, and it is neither followed nor waited for.
    const platform::Result<platform::OpenedFile> opened = platform::OpenPlainFileForUpdate(path);
    if (!opened)
        return nullptr;
    const int fd = opened->fd;
    Found found = opened->created ? Found::Nothing : Found::Other;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return nullptr;
    }
    // Read through the descriptor held, within a mark's bound: one larger
    // is no mark.
    if (found != Found::Nothing)
        if (const platform::Result<std::string> bytes = platform::ReadOpenFileBytes(fd, platform::kMarkReadLimit))
            found = set::ReadMark(fileName, *bytes);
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
    const std::string bytes = MarkBytes(dir_, fileName_, backup_, phase, alsoExcluded_);
    whole_ = false;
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
    whole_ = fdatasync(fd_) == 0;
    return whole_;
}

void RunMark::Remove()
{
    // A mark that cannot be erased stays, and nothing is lost: the next
    // opening of the set finds nothing left to pack by it.
    const platform::Status erased = platform::RemoveName(path_);
    (void)erased;
    close(fd_);
    fd_ = -1;
}

void RunMark::Abandon()
{
    // A file that this claim created and that holds no whole mark goes
    // again: an empty or cut NAME.sk4 (a disk that was full) would stand
    // for a run that never began.
    if (!whole_ && found_ == Found::Nothing) {
        // One that cannot be removed stays as the disk left it.
        const platform::Status removed = platform::RemoveName(path_);
        (void)removed;
    }
    close(fd_);
    fd_ = -1;
}

} // namespace runner
