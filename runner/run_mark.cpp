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

constexpr const char* kPhaseTag = "/odwijacz-";
constexpr const char* kUnpackingWord = "rozpakowywanie";
constexpr const char* kRunningWord = "praca";

std::string MarkFileName(const std::string& name)
{
    return name + std::string(platform::kPatternExt);
}

std::string MarkBytes(const std::string& dir, const std::string& fileName, const std::string& backup,
                      RunPhase phase)
{
    const char* word = phase == RunPhase::Unpacking ? kUnpackingWord : kRunningWord;
    const std::string end(platform::kLineEnd);
    std::string bytes = fileName + end + fileName + kPhaseTag + word + end + backup + end;
    // Every set's files stay out of this set's archive.
    for (const platform::DirEntry& entry : platform::FindFiles(dir, platform::kAllFiles, platform::kAttrAnyFile))
        if (platform::IsSetFile(entry.name) && entry.name != fileName && entry.name != backup)
            bytes += entry.name + end;
    return bytes;
}

// Whether another open file description holds a lock on path.
bool HeldByOther(const std::string& path)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return held;
}

} // namespace

RunMark::Found ReadMark(const std::string& fileName, const std::string& bytes)
{
    platform::LineReader reader(bytes);
    if (reader.Next() != fileName)
        return RunMark::Found::Other;
    const std::string phase = reader.Next();
    if (phase == fileName + kPhaseTag + kUnpackingWord)
        return RunMark::Found::Unpacking;
    if (phase == fileName + kPhaseTag + kRunningWord)
        return RunMark::Found::Running;
    return RunMark::Found::Other;
}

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
        found = ReadMark(fileName, bytes);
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

std::vector<OtherSetMark> OtherSetMarks(const std::string& dir, const std::string& name)
{
    std::vector<OtherSetMark> marks;
    const std::string own = MarkFileName(name);
    for (const platform::DirEntry& entry : platform::FindFiles(dir, platform::kAllFiles, platform::kAttrAnyFile)) {
        if ((entry.attributes & platform::kAttrDirectory) || entry.name == own ||
            !platform::EqualsNoCase(platform::LastExtension(entry.name), platform::kPatternExt))
            continue;
        const std::string path = platform::JoinPath(dir, entry.name);
        std::string bytes;
        if (!platform::ReadWholeFile(path, bytes) || ReadMark(entry.name, bytes) == RunMark::Found::Other)
            continue;
        marks.push_back({entry.name.substr(0, entry.name.size() - platform::kPatternExt.size()),
                         HeldByOther(path)});
    }
    return marks;
}

} // namespace runner
