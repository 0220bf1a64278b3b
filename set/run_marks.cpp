/*
 * Builds and recognises the two-line head of a mark, and finds the marks lying in a directory.
 * MarkHead and ReadMark share the same tag and words, so a change to one line's form must reach
 * both. SetMarksIn accepts a file by its content before it probes the lock, and OpenSetsIn keeps
 * the names whose lock is held.
 */
#include "set/run_marks.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/core/conventions.h"
#include "platform/core/files.h"
#include "set/set_files.h"
#include "set/set_names.h"
#include "platform/core/text.h"

namespace set {

namespace {

constexpr const char* kPhaseTag = "/odwijacz-";
constexpr const char* kUnpackingWord = "rozpakowywanie";
constexpr const char* kRunningWord = "praca";

// Whether another open file description holds a lock on path.
bool HeldByOther(const std::string& path)
{
    // O_NONBLOCK keeps the open from waiting on a pipe of that name; O_NOFOLLOW refuses a symbolic
    // link.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    // A shared request is refused while another holds an exclusive lock. If it is granted, the
    // close below gives it up again; other errors count as not held.
    const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return held;
}

} // namespace

std::string MarkHead(const std::string& fileName, MarkState phase)
{
    const char* word = phase == MarkState::Unpacking ? kUnpackingWord : kRunningWord;
    const std::string end(platform::kLineEnd);
    // For TEST.sk4 in the Running phase the lines are "TEST.sk4" and "TEST.sk4/odwijacz-praca".
    return fileName + end + fileName + kPhaseTag + word + end;
}

MarkState ReadMark(const std::string& fileName, const std::string& bytes)
{
    platform::LineReader reader(bytes);
    // The name must match exactly, so a mark copied or renamed to another file name reads as
    // Other.
    if (reader.Next() != fileName)
        return MarkState::Other;
    const std::string phase = reader.Next();
    if (phase == fileName + kPhaseTag + kUnpackingWord)
        return MarkState::Unpacking;
    if (phase == fileName + kPhaseTag + kRunningWord)
        return MarkState::Running;
    return MarkState::Other;
}

std::vector<SetMark> SetMarksIn(const std::string& dir, const std::string& except)
{
    std::vector<SetMark> marks;
    const std::string own = except.empty() ? std::string() : SetFileName(except, kPatternExt);
    for (const platform::DirEntry& entry : platform::FindFiles(dir, platform::kAllFiles, platform::kAttrAnyFile)) {
        if ((entry.attributes & platform::kAttrDirectory) || entry.name == own ||
            !platform::EqualsNoCase(LastExtension(entry.name), kPatternExt))
            continue;
        const std::string path = platform::JoinPath(dir, entry.name);
        // What is no plain file, or more than a mark holds, is no mark.
        const platform::Result<std::string> bytes = platform::ReadFileBytes(path, platform::kMarkReadLimit);
        if (!bytes || ReadMark(entry.name, *bytes) == MarkState::Other)
            continue;
        // The extension is cut by length because its case may vary: TEST.SK4 gives TEST.
        marks.push_back({entry.name.substr(0, entry.name.size() - kPatternExt.size()), HeldByOther(path)});
    }
    return marks;
}

std::vector<std::string> OpenSetsIn(const std::string& dir)
{
    std::vector<std::string> open;
    for (const SetMark& mark : SetMarksIn(dir))
        if (mark.open)
            open.push_back(mark.archiveName);
    return open;
}

} // namespace set
