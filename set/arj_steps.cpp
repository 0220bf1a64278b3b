/*
 * Rewrites an arj command into runs that keep top-level dot-names away from arj, and prepares two
 * more things for packing: marks in empty folders and the removal of entries whose kind changed.
 * The ArjSteps constructor sends the command to Pack or Unpack; both sort the names, let Stage
 * make a folder with a link to the directory, write list files there and queue the runs that read
 * them. ArjKindChanges queues its run over a temporary list in the same way. The destructors
 * delete these lists, so each object must live until its steps have run.
 */
#include "set/arj_steps.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "set/arj_headers.h"
#include "set/folder_tree.h"
#include "platform/core/conventions.h"
#include "platform/core/deletion.h"
#include "platform/core/helper_programs.h"
#include "set/packer_quirks.h"
#include "platform/core/parallel.h"
#include "platform/core/process.h"
#include "set/set_files.h"
#include "platform/core/text.h"

namespace set {

namespace {

std::string Joined(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

// A lone "-" is too short to be a switch and counts as a plain word.
bool IsSwitch(const std::string& word)
{
    return word.size() > 1 && word[0] == '-';
}

// The index of the archive: the first word after the command that is no switch.
std::size_t ArchiveIndex(const std::vector<std::string>& words)
{
    // Word 0 is the command itself. In "a -y set.arj !list" the result is 2; without an archive it
    // is words.size(), which the callers test before they use it as an index.
    for (std::size_t i = 1; i < words.size(); ++i)
        if (!IsSwitch(words[i]))
            return i;
    return words.size();
}

// The command's switches for a run of its own: no exclusion (it names
// what the run as it stands leaves out) and no search of subfolders (the
// lists name every file).
std::string OwnSwitches(const std::vector<std::string>& words)
{
    // Each switch brings its own leading space, so the result can follow the command letter
    // directly: "a -r -y -x!list set.arj" gives " -y".
    std::string switches;
    for (std::size_t i = 1; i < words.size(); ++i)
        if (IsSwitch(words[i]) && words[i].rfind("-x", 0) != 0 && words[i] != "-r")
            switches += " " + words[i];
    return switches;
}

// "a/b/c" gives "a"; a path without a slash comes back whole, and one that starts with a slash
// gives an empty string.
std::string FirstComponent(const std::string& path)
{
    return path.substr(0, path.find('/'));
}

// The lines of a list file (relative to directory).
std::vector<std::string> ListLines(const std::string& directory, const std::string& list)
{
    platform::Result<std::string> bytes = platform::ReadFileBytes(
        platform::IsFullPath(list) ? list : platform::JoinPath(directory, list), platform::kWholeFileReadLimit);
    std::vector<std::string> lines;
    // A list that cannot be read counts as an empty one. Empty lines are dropped, so callers may
    // look at line[0] unchecked.
    if (bytes) {
        platform::LineReader reader(std::move(bytes).Value());
        while (!reader.AtEnd())
            if (std::string line = reader.Next(); !line.empty())
                lines.push_back(line);
    }
    return lines;
}

// The folders and the other entries of the tree at directory/name, relative
// to directory; links are entries, never walked.
void Walk(const std::string& directory, const std::string& name, std::vector<std::string>& folders,
          std::vector<std::string>& files)
{
    struct stat st;
    const std::string path = platform::JoinPath(directory, name);
    // A name that is gone adds nothing to either list.
    if (lstat(path.c_str(), &st) != 0)
        return;
    if (!S_ISDIR(st.st_mode)) {
        files.push_back(name);
        return;
    }
    // The folder is recorded before it is opened, so one that cannot be read still counts as a
    // folder, and parents come before their children.
    folders.push_back(name);
    DIR* dir = opendir(path.c_str());
    if (!dir)
        return;
    // The names are gathered and the handle closed before the descent, so a deep tree does not
    // hold a handle open per level.
    std::vector<std::string> children;
    while (dirent* entry = readdir(dir))
        if (std::string child = entry->d_name; child != "." && child != "..")
            children.push_back(child);
    closedir(dir);
    std::sort(children.begin(), children.end());
    for (const std::string& child : children)
        Walk(directory, name + "/" + child, folders, files);
}

// The full path of directory, which a link made in another folder needs as its target; a relative
// one would be resolved from the link's own place. When realpath fails, the name is returned as
// given.
std::string Absolute(const std::string& directory)
{
    char* real = realpath(directory.c_str(), nullptr);
    if (!real)
        return directory;
    std::string result(real);
    std::free(real);
    return result;
}

// Puts the mark into the empty folder dir/folder; true when it is there.
bool PutMark(const std::string& dir, const std::string& folder, std::vector<std::string>& marks)
{
    const std::string mark = folder + "/" + kEmptyFolderMark;
    // Only a mark that was written is recorded, since the recorded ones are what
    // RemoveEmptyFolderMarks later deletes.
    if (!platform::WriteTextLines(platform::JoinPath(dir, mark), {}))
        return false;
    marks.push_back(mark);
    return true;
}

// The program is looked up from dir, as its start would do it; one that is not found counts as no
// arj.
bool PacksWithArj(const std::string& packer, const std::string& dir)
{
    const std::string program = platform::ProgramFileToStart(packer, dir);
    return !program.empty() && IsArj(program);
}

// Marks the empty folders of the tree at dir/relative.
void MarkEmpty(const std::string& dir, const std::string& relative, const std::vector<std::string>& skip,
               std::vector<std::string>& marks)
{
    DIR* folder = opendir(platform::JoinPath(dir, relative).c_str());
    if (!folder)
        return;
    // Each child and whether it is a folder (a link is none), from the listing where it tells.
    std::vector<std::pair<std::string, bool>> children;
    while (dirent* entry = readdir(folder)) {
        const std::string child = entry->d_name;
        if (child == "." || child == "..")
            continue;
        bool isFolder = entry->d_type == DT_DIR;
        // Some file systems leave the type out of the listing; only then is the entry itself
        // looked at.
        if (entry->d_type == DT_UNKNOWN) {
            struct stat st;
            const std::string path = platform::JoinPath(platform::JoinPath(dir, relative), child);
            isFolder = lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        children.emplace_back(child, isFolder);
    }
    closedir(folder);
    // The top directory has an empty relative path and gets no mark even when it is empty.
    if (children.empty() && !relative.empty()) {
        // skip is compared with the whole relative path and only for an empty folder; a folder
        // named in it that has children is still walked, and empty folders below it are marked.
        if (std::find(skip.begin(), skip.end(), relative) != skip.end())
            return;
        PutMark(dir, relative, marks);
        return;
    }
    for (const auto& [child, isFolder] : children) {
        const std::string path = relative.empty() ? child : relative + "/" + child;
        // Set files are left out at the top only; the same name deeper down is an ordinary folder.
        if (!isFolder || (relative.empty() && IsSetFile(child)))
            continue;
        MarkEmpty(dir, path, skip, marks);
    }
}

} // namespace

EmptyFolderMarks::EmptyFolderMarks(const std::string& packer, const std::string& dir,
                                   const std::vector<std::string>& skip)
    : dir_(dir)
{
    if (PacksWithArj(packer, dir))
        MarkEmpty(dir, "", skip, marks_);
}

EmptyFolderMarks::EmptyFolderMarks(const std::string& packer, const std::string& dir, FolderTree& walked) : dir_(dir)
{
    if (!PacksWithArj(packer, dir))
        return;
    // A mark enters walked only once it lies on disk, so a failed write leaves no name there
    // without a file.
    for (const std::string& folder : EmptyFolders(walked, [](const std::string& name) { return IsSetFile(name); }))
        if (PutMark(dir, folder, marks_))
            AddFile(walked, marks_.back());
}

// The result of unlink is ignored: a mark that is already gone does not stop the removal of the
// others.
void RemoveEmptyFolderMarks(const std::string& dir, const std::vector<std::string>& marks)
{
    for (const std::string& mark : marks)
        unlink(platform::JoinPath(dir, mark).c_str());
}

ArjKindChanges::ArjKindChanges(const std::string& packer, const std::string& archive, const std::string& dir)
{
    // When the packer is no arj or the archive cannot be listed, dropped() and steps() stay empty.
    const std::string program = platform::ProgramFileToStart(packer, dir);
    std::vector<std::string> entries;
    if (program.empty() || !IsArj(program) || !ListArjEntries(program, platform::JoinPath(dir, archive), entries))
        return;
    // The folders above the entries are looked at once each; the entries
    // themselves on a few threads.
    const std::string prefix = std::string(kArjDotPrefix) + "/";
    std::map<std::string, bool> noFolderNow; // folder path above an entry: whether it is no folder now
    for (const std::string& entry : entries) {
        const std::string path = entry.rfind(prefix, 0) == 0 ? entry.substr(prefix.size()) : entry;
        // Collects each folder above the entry once: "a/b/c.txt" adds "a" and "a/b". The map is
        // complete before the threads start, and they only read it, so it needs no lock.
        for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
            noFolderNow.emplace(path.substr(0, slash), false);
    }
    for (auto& [folder, noFolder] : noFolderNow) {
        struct stat st;
        // Only something that exists and is no folder counts; a missing name does not. With lstat,
        // a link to a folder is no folder.
        noFolder = lstat(platform::JoinPath(dir, folder).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
    }
    // One char an entry, not vector<bool>, whose neighbouring bits share memory: the threads write
    // different elements at the same time.
    std::vector<char> changed(entries.size(), 0);
    platform::ForEachIndex(entries.size(), [&](std::size_t i) {
        const std::string& entry = entries[i];
        const std::string path = entry.rfind(prefix, 0) == 0 ? entry.substr(prefix.size()) : entry;
        struct stat st;
        // An entry is changed when its own path is a folder now, or when a name above it is no
        // folder now. If "a" has become a file, "a/b/c.txt" is dropped.
        bool kind = lstat(platform::JoinPath(dir, path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        for (std::size_t slash = path.find('/'); !kind && slash != std::string::npos; slash = path.find('/', slash + 1))
            kind = noFolderNow.at(path.substr(0, slash));
        changed[i] = kind;
    });
    // Collected after the threads are done, in archive order, and under the stored names, prefix
    // included, as arj must find them in the archive.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (changed[i])
            dropped_.push_back(entries[i]);
    if (dropped_.empty())
        return;
    std::string pattern = platform::JoinPath(platform::TemporaryDirectory(), "sakwator-arj-XXXXXX");
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        return;
    close(fd);
    // Set before the list is written, so the destructor removes the file even when the writing
    // fails.
    list_ = pattern;
    if (platform::WriteTextLines(list_, dropped_))
        steps_.push_back({"d " + archive + " !" + list_, dir});
}

ArjKindChanges::~ArjKindChanges()
{
    if (!list_.empty())
        unlink(list_.c_str());
}

bool ListArjEntries(const std::string& arj, const std::string& archive, std::vector<std::string>& entries)
{
    // The headers tell it at once; arj's own listing is for what they do not.
    if (ReadArjNamesOf(archive, entries))
        return true;
    // The header reading may have added names before it failed; without this they would stand in
    // the result twice.
    entries.clear();
    const std::optional<std::string> listing = platform::RunHelperAndRead({arj, "v", archive});
    if (!listing)
        return false;
    // "001) path" opens each entry's record.
    for (const std::string& line : platform::SplitAt(*listing, '\n')) {
        // "001) docs/a.txt" has 3 digits, then ") ", so the path starts at 5: "docs/a.txt". Longer
        // numbers pass too; lines without such an opening are ignored.
        std::size_t digits = 0;
        while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9')
            ++digits;
        if (digits >= 3 && line.compare(digits, 2, ") ") == 0) {
            std::string path = line.substr(digits + 2);
            if (!path.empty() && path.back() == '\r')
                path.pop_back();
            entries.push_back(path);
        }
    }
    return true;
}

// Pack and Unpack report through staging_ and failed_. With neither set, nothing had to be worked
// around and the command becomes a single run. A staging folder without steps means there is
// nothing to run, and a failure leaves steps_ empty, so the plain command is not queued by
// mistake.
ArjSteps::ArjSteps(const std::string& program, const std::string& params, const std::string& directory)
    : directory_(directory)
{
    const std::vector<std::string> words = platform::ParamWords(params);
    const std::string arj = platform::ProgramFileToStart(program, directory);
    if (!words.empty() && !arj.empty() && IsArj(arj)) {
        const std::string command = platform::ToLowerAscii(words[0]);
        if (command == "a" || command == "u" || command == "f")
            Pack(words, directory);
        else if (command == "x" || command == "e")
            Unpack(arj, words, directory);
    }
    // Nothing to work around: the command as it stands.
    if (staging_.empty() && !failed_)
        steps_.push_back({params, directory});
}

ArjSteps::~ArjSteps()
{
    if (!staging_.empty())
        platform::DeleteEntry(staging_);
}

bool ArjSteps::Stage(const std::string& directory)
{
    std::string pattern = platform::JoinPath(platform::TemporaryDirectory(), "sakwator-arj-XXXXXX");
    // The path goes unquoted into the parameter strings, where a space would split it into two
    // words.
    if (pattern.find(' ') != std::string::npos)
        pattern = "/tmp/sakwator-arj-XXXXXX";
    if (mkdtemp(pattern.data()) &&
        symlink(Absolute(directory).c_str(), platform::JoinPath(pattern, kArjDotPrefix).c_str()) == 0) {
        staging_ = pattern;
        return true;
    }
    // Clears away the folder when it was made but the link was not.
    rmdir(pattern.c_str());
    failed_ = true;
    return false;
}

// With S for the staging folder, "a -r -y set.arj" becomes "a -r -y set.arj -x!S/pomin" in
// directory and "a -y kropka.sk4/set.arj !S/kropki" in S. The link leads the second run to the
// same archive, where it adds the dot-names under the prefix.
void ArjSteps::Pack(const std::vector<std::string>& words, const std::string& directory)
{
    std::vector<std::string> dotNames;
    for (const std::string& name : NamesArjHangsOn(directory))
        if (!IsSetFile(name))
            dotNames.push_back(name);
    const std::size_t archive = ArchiveIndex(words);
    // Stage comes last, so a command that needs no help leaves no folder behind and goes on as it
    // stands.
    if (dotNames.empty() || archive >= words.size() || !Stage(directory))
        return;

    // What the command takes: the names of its include lists, else all
    // that its exclusion lists leave.
    std::vector<std::string> mainWords = words;
    bool includes = false;
    bool mainTakes = false; // an include list names more than dot-names
    std::vector<std::string> taken, excluded;
    for (std::size_t i = archive + 1; i < words.size(); ++i) {
        if (words[i].size() < 2 || words[i][0] != '!')
            continue;
        includes = true;
        std::vector<std::string> kept;
        // Splits an include list: "docs/a.txt" stays for the main run, while ".git/config" is
        // noted as ".git", since dotNames holds top-level names only.
        for (const std::string& line : ListLines(directory, words[i].substr(1))) {
            if (line[0] == '.')
                taken.push_back(FirstComponent(line));
            else
                kept.push_back(line);
        }
        mainTakes = mainTakes || !kept.empty();
        // The word's index is part of the file name, so several include lists do not overwrite
        // each other.
        const std::string list = platform::JoinPath(staging_, "lista" + std::to_string(i));
        platform::WriteTextLines(list, kept);
        mainWords[i] = "!" + list;
    }
    for (const std::string& word : words)
        if (word.rfind("-x!", 0) == 0)
            for (const std::string& line : ListLines(directory, word.substr(3)))
                excluded.push_back(FirstComponent(line));

    std::vector<std::string> omit, keep;
    // Every dot-name is left out of the main run, whether the command takes it or not; only those
    // it takes go into keep for the second run.
    for (const std::string& name : dotNames) {
        std::vector<std::string> folders, files;
        Walk(directory, name, folders, files);
        for (const std::string& folder : folders)
            omit.push_back(folder + "/*");
        if (folders.empty())
            omit.push_back(name);
        // With include lists a name must be in one of them; without, it must be in no exclusion
        // list.
        const bool take = includes ? std::find(taken.begin(), taken.end(), name) != taken.end()
                                   : std::find(excluded.begin(), excluded.end(), name) == excluded.end();
        if (take)
            for (const std::string& file : files)
                keep.push_back(std::string(kArjDotPrefix) + "/" + file);
    }
    const std::string omitList = platform::JoinPath(staging_, "pomin");
    platform::WriteTextLines(omitList, omit);
    // When the include lists named nothing but dot-names, their rewritten copies are empty and the
    // main run is left out.
    if (!includes || mainTakes)
        steps_.push_back({Joined(mainWords) + " -x!" + omitList, directory});
    if (keep.empty())
        return;
    const std::string keepList = platform::JoinPath(staging_, "kropki");
    platform::WriteTextLines(keepList, keep);
    steps_.push_back(
        {words[0] + OwnSwitches(words) + " " + kArjDotPrefix + "/" + words[archive] + " !" + keepList, staging_});
}

void ArjSteps::Unpack(const std::string& arj, const std::vector<std::string>& words, const std::string& directory)
{
    const std::size_t archive = ArchiveIndex(words);
    std::vector<std::string> entries;
    // Returning before Stage leaves the command to run as it stands.
    if (archive >= words.size() ||
        !ListArjEntries(
            arj, platform::IsFullPath(words[archive]) ? words[archive] : platform::JoinPath(directory, words[archive]),
            entries))
        return;
    std::vector<std::string> prefixed, top, skip;
    // Sorts the entries: "kropka.sk4/.git/config" goes to prefixed, ".profile" to top,
    // ".git/config" to left_. All three also go to skip, which the main run leaves out;
    // "docs/a.txt" goes to none and stays with the main run.
    for (const std::string& entry : entries) {
        // The name the entry has once unpacked: without the prefix and its slash,
        // "kropka.sk4/.git/config" is ".git/config".
        const std::string stored = FirstComponent(entry) == kArjDotPrefix
                                       ? entry.substr(std::string(kArjDotPrefix).size() + 1)
                                       : entry;
        // A mark must lie in a folder. A file of that name at the top is not one, as the top
        // directory is never marked, and so it is not deleted after the unpacking.
        const std::size_t slash = stored.rfind('/');
        if (stored.substr(slash == std::string::npos ? 0 : slash + 1) == kEmptyFolderMark && slash != std::string::npos)
            emptyFolderMarks_.push_back(stored);
        const std::string first = FirstComponent(entry);
        if (first == kArjDotPrefix)
            prefixed.push_back(entry);
        else if (!first.empty() && first[0] == '.')
            (entry.find('/') == std::string::npos ? top : left_).push_back(entry);
        else
            continue;
        skip.push_back(entry);
    }
    if (skip.empty() || !Stage(directory))
        return;
    const std::string skipList = platform::JoinPath(staging_, "pomin");
    platform::WriteTextLines(skipList, skip);
    // arj fails a run that finds nothing to extract.
    if (skip.size() < entries.size())
        steps_.push_back({Joined(words) + " -x!" + skipList, directory});
    const std::string through = std::string(kArjDotPrefix) + "/" + words[archive];
    if (!prefixed.empty()) {
        const std::string list = platform::JoinPath(staging_, "kropki");
        platform::WriteTextLines(list, prefixed);
        // With x the stored path "kropka.sk4/..." itself leads through the link into the
        // directory. e drops the stored paths, so the link must be named as the target, or the
        // files would land in the staging folder.
        const bool flat = platform::ToLowerAscii(words[0]) == "e";
        steps_.push_back({(flat ? "e" : "x") + OwnSwitches(words) + " " + through +
                              (flat ? std::string(" ") + kArjDotPrefix + "/" : std::string()) + " !" + list,
                          staging_});
    }
    // Always e, even for an x command: these entries have no folders to lose, and the target
    // through the link brings them to the top of the directory. The list has its own name because
    // the one for prefixed must still be there when the steps run.
    if (!top.empty()) {
        const std::string list = platform::JoinPath(staging_, "kropki-na-wierzchu");
        platform::WriteTextLines(list, top);
        steps_.push_back({"e" + OwnSwitches(words) + " " + through + " " + kArjDotPrefix + "/ !" + list, staging_});
    }
}

} // namespace set
