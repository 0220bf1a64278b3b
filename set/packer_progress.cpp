/*
 * Before a packer starts, its command line becomes a plan: the parameters to start it with, and
 * how many entries it should name or bytes it should write. While it runs, its output or written
 * bytes are set against that plan to give a share below 1. For arj the files are counted from
 * names, lists and exclusions, using the walked tree if it is of the same directory and the disk
 * otherwise. The numbers are estimates, and zero means that the amount is unknown.
 */
#include "set/packer_progress.h"

#include <algorithm>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "set/arj_headers.h"
#include "platform/core/conventions.h"
#include "platform/core/files.h"
#include "platform/core/folder_entries.h"
#include "platform/core/packer_output.h"
#include "set/packer_quirks.h"
#include "set/set_files.h"
#include "platform/core/text.h"

namespace set {

namespace {

// Below the end, the share shown stays under a whole.
constexpr double kMostBeforeTheEnd = 0.999;

// A packer's command line as far as the count needs it.
struct Command {
    std::string verb;                      // lower case: "a", "u", "x" ...
    std::string archive;                   // the first word after the verb that is no switch
    std::vector<std::string> names;        // the words after it: names and patterns
    std::vector<std::string> lists;        // include lists ("!list" after the archive)
    std::vector<std::string> excludeLists; // "-x!list"
    std::vector<std::string> excludes;     // "-xPATTERN"
};

Command CommandOf(const std::string& params)
{
    Command command;
    for (const std::string& word : platform::ParamWords(params)) {
        if (command.verb.empty()) {
            command.verb = platform::ToLowerAscii(word);
        } else if (word.size() > 1 && word[0] == '-') {
            // The list form is tested first, since "-x!list" also begins with "-x" and would
            // otherwise become the pattern "!list". Other switches are dropped.
            if (word.starts_with("-x!") && word.size() > 3)
                command.excludeLists.push_back(word.substr(3));
            else if (word.starts_with("-x") && word.size() > 2)
                command.excludes.push_back(word.substr(2));
        } else if (command.archive.empty()) {
            command.archive = word;
        } else if (word.size() > 1 && word[0] == '!') {
            command.lists.push_back(word.substr(1));
        } else {
            command.names.push_back(word);
        }
    }
    return command;
}

std::string InDirectory(const std::string& directory, const std::string& path)
{
    return platform::IsFullPath(path) || directory.empty() ? path : platform::JoinPath(directory, path);
}

std::vector<std::string> LinesOfList(const std::string& directory, const std::string& list)
{
    platform::Result<std::string> bytes = platform::ReadFileBytes(InDirectory(directory, list),
                                                                  platform::kWholeFileReadLimit);
    std::vector<std::string> lines;
    // A list that cannot be read counts as an empty one, so the plan becomes less exact but does
    // not fail.
    if (!bytes)
        return lines;
    for (platform::LineReader reader(std::move(bytes).Value()); !reader.AtEnd();)
        if (std::string line = reader.Next(); !line.empty())
            lines.push_back(std::move(line));
    return lines;
}

std::size_t LineCountOf(const std::string& directory, const std::vector<std::string>& lists)
{
    std::size_t count = 0;
    for (const std::string& list : lists)
        count += LinesOfList(directory, list).size();
    return count;
}

// Files and links at every depth below the folder at path (links not followed).
std::size_t FilesBelow(const std::string& path)
{
    const int folderFd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened adds nothing to the count.
    if (folderFd < 0)
        return 0;
    const platform::FolderEntries listed = platform::ListOpenFolder(folderFd);
    close(folderFd);
    std::size_t count = listed.others.size();
    for (const std::string& name : listed.folders)
        count += FilesBelow(platform::JoinPath(path, name));
    return count;
}

// The top-level name that a list line or a name of a command stands for
// ("lib/*", "lib/" and "lib" stand for lib); empty for a path below the top.
std::string TopName(std::string line)
{
    for (const char* tail : {"/*.*", "/*", "/"})
        if (line.size() > std::string_view(tail).size() && line.ends_with(tail)) {
            line.resize(line.size() - std::string_view(tail).size());
            break;
        }
    return line.find('/') == std::string::npos ? line : std::string();
}

// The names at the top of directory that match pattern: from the walk of
// it where there is one.
void AddMatchingNames(const std::string& directory, const FolderTree* walked, std::string_view pattern,
                      std::set<std::string>& names)
{
    // Without a walk the directory is listed anew for each pattern.
    if (!walked) {
        for (const platform::DirEntry& entry : platform::FindFileKinds(directory, pattern, platform::kAttrAnyFile))
            names.insert(entry.name);
        return;
    }
    for (const std::string& name : walked->others)
        if (platform::MatchesPattern(name, pattern))
            names.insert(name);
    for (const FolderTree::Folder& folder : walked->folders)
        if (platform::MatchesPattern(folder.name, pattern))
            names.insert(folder.name);
}

// The top-level names of directory that a name or pattern stands for.
void AddTopNames(const std::string& directory, const FolderTree* walked, const std::string& line,
                 std::set<std::string>& names, std::size_t& deeper)
{
    const std::string top = TopName(line);
    if (top.empty()) {
        // What lies below the top is not looked up: each such path counts as one file, even if it
        // is a folder or a pattern.
        ++deeper;
        return;
    }
    // A plain name is taken without checking that it exists; FilesOf later gives 0 for one that
    // does not.
    if (top.find_first_of("*?") == std::string::npos) {
        names.insert(top);
        return;
    }
    // "*.*" is widened to the pattern for all files, so that names without a dot match too.
    AddMatchingNames(directory, walked, top == "*.*" ? platform::kAllFiles : top, names);
}

// The files that the top-level name stands for: a folder's at every depth.
std::size_t FilesOf(const std::string& directory, const FolderTree* walked, const std::string& name)
{
    if (walked) {
        if (const FolderTree* folder = walked->Subfolder(name))
            return folder->FilesBelow();
        // A link stands among the others and counts as one, as it does with lstat below, which
        // does not follow it.
        return walked->HasOther(name) ? 1 : 0;
    }
    const std::string path = platform::JoinPath(directory, name);
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return 0;
    return S_ISDIR(st.st_mode) ? FilesBelow(path) : 1;
}

// The files that a packing command takes from directory, as far as its
// names, lists and exclusions tell at the top.
std::size_t FilesTaken(const std::string& directory, const FolderTree* walked, const Command& command)
{
    std::set<std::string> taken, excluded;
    std::size_t deeper = 0, ignored = 0;
    for (const std::string& name : command.names)
        AddTopNames(directory, walked, name, taken, deeper);
    for (const std::string& list : command.lists)
        for (const std::string& line : LinesOfList(directory, list))
            AddTopNames(directory, walked, line, taken, deeper);
    for (const std::string& pattern : command.excludes)
        AddTopNames(directory, walked, pattern, excluded, ignored);
    for (const std::string& list : command.excludeLists)
        for (const std::string& line : LinesOfList(directory, list))
            AddTopNames(directory, walked, line, excluded, ignored);
    std::size_t count = deeper;
    for (const std::string& name : taken)
        if (!excluded.count(name) && !IsSetFile(name))
            count += FilesOf(directory, walked, name);
    return count;
}

std::uint64_t SizeOfArchive(const std::string& path)
{
    struct stat st;
    // A missing archive, or one that is no regular file, gives 0, which the plans take as no known
    // size.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
}

bool IsPacking(const std::string& verb)
{
    return verb == "a" || verb == "u" || verb == "f" || verb == "m";
}

ProgressPlan ArjPlan(const std::string& params, const std::string& directory, const FolderTree* walked)
{
    ProgressPlan plan{params};
    const Command command = CommandOf(params);
    // Without an archive name there is nothing to measure, and the plan carries the parameters
    // alone.
    if (command.archive.empty())
        return plan;
    const std::string archive = InDirectory(directory, command.archive);
    // A test ("t") names each entry as an unpacking does.
    if (command.verb == "x" || command.verb == "e" || command.verb == "t") {
        std::vector<std::string> entries;
        // An include list already names what will be handled, so its lines are counted and the
        // archive's headers are not read.
        if (!command.lists.empty())
            plan.entries = LineCountOf(directory, command.lists);
        else if (ReadArjNamesOf(archive, entries))
            plan.entries = entries.size() - std::min(entries.size(), LineCountOf(directory, command.excludeLists));
    } else if ((command.verb == "u" || command.verb == "f") && SizeOfArchive(archive) > 0) {
        // With an archive already there, its present size serves as the estimate of the bytes to
        // be written. Without one, "u" and "f" fall through to the file count like "a".
        plan.bytes = SizeOfArchive(archive);
    } else if (IsPacking(command.verb)) {
        plan.entries = FilesTaken(directory, walked, command);
    }
    return plan;
}

} // namespace

bool IsOwnFrontEnd(const std::string& file)
{
    // The file is compared with the programs in this program's own directory, so another pkzip
    // elsewhere does not pass by its name alone.
    for (const char* name : {"pkzip", "pkunzip"})
        if (platform::StartsSameProgram(file, platform::JoinPath(platform::ProgramDirectory(), name), {}))
            return true;
    return false;
}

ProgressPlan PlanProgress(const std::string& program, const std::string& params, const std::string& directory,
                          const FolderWalk* walk)
{
    const std::string file = platform::ProgramFileToStart(program, directory);
    // When no program is found, the parameters go back unchanged and no share will be shown.
    if (file.empty())
        return {params};
    if (IsOwnFrontEnd(file))
        return {std::string(kProgressSwitch) + " " + params, 0, 0, true};
    if (IsArj(file))
        return ArjPlan(params, directory, walk && walk->dir == directory ? &walk->tree : nullptr);
    ProgressPlan plan{params};
    const Command command = CommandOf(params);
    // Other packers are measured only when they pack over an existing archive; a new archive has
    // size 0 and leaves the share unknown.
    if (IsPacking(command.verb) && !command.archive.empty())
        plan.bytes = SizeOfArchive(InDirectory(directory, command.archive));
    return plan;
}

platform::ProgressReading PackerProgressAtStart(const ProgressPlan& plan)
{
    platform::ProgressReading reading;
    // A share of 0 says that progress can be measured but has not begun, whereas an unset share
    // says that it cannot be measured.
    if (plan.entries > 0 || plan.bytes > 0 || plan.counts)
        reading.share = 0.0;
    return reading;
}

platform::ProgressReading ReadPackerProgress(platform::Instance instance, const ProgressPlan& plan)
{
    const std::shared_ptr<const platform::PackerOutput> output = platform::OutputOf(instance);
    // An instance without captured output reads as default progress, so the plan's own numbers
    // still get their turn below.
    const platform::OutputProgress told = output ? output->Progress() : platform::OutputProgress{};
    platform::ProgressReading reading;
    reading.current = told.current;
    // The best source comes first: the packer's own count, then its file lines against the planned
    // entries, then written bytes. 5 file lines of 20 entries give 0.25. Testing each divisor for
    // more than 0 also prevents a division by zero.
    if (told.counted && told.total > 0)
        reading.share = double(told.done) / double(told.total);
    else if (plan.entries > 0)
        reading.share = double(told.fileLines) / double(plan.entries);
    else if (plan.bytes > 0)
        reading.share = double(platform::WrittenBytes(instance)) / double(plan.bytes);
    else if (plan.counts)
        reading.share = 0.0;
    // The estimate can be too low: 1200 bytes written against a planned 1000 give 1.2, which is
    // shown as 0.999. An unset share stays unset.
    if (reading.share)
        reading.share = std::min(*reading.share, kMostBeforeTheEnd);
    return reading;
}

} // namespace set
