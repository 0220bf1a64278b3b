#pragma once
// arj hangs (busy, for ever) on any name that begins with "." at the top of
// the directory it packs or unpacks, and on any archive entry whose first
// component begins with "." when it extracts. One arj command line of the
// profiles becomes here the runs that do its work without ever handing arj
// such a name:
//
// - packing: the command as it stands, with every top-level dot-name left
//   out (-x!list of each such file and of "FOLDER/*" for each folder of its
//   tree); then, from a staging folder that holds a link K to the
//   directory, the same command and switches on K/ARCHIVE with a list of
//   the dot-names' files as K/NAME: they are stored as "K/NAME", whose first
//   component is no dot-name;
// - unpacking: the archive's entries are listed first (arj v); entries
//   stored as "K/NAME" and top-level dot entries are left out of the
//   command as it stands; the first are extracted from the staging folder
//   through K (x K/ARCHIVE), the second with e K/ARCHIVE K/ (files at the
//   top, as arj a -e makes them; a dot entry with a path below it cannot
//   be extracted without hanging and stays in the archive).
//
// K is kArjDotPrefix, a set-file name, which no packing takes from a
// directory, so no entry of the user's can begin with it.
#include <string>
#include <utility>
#include <vector>

namespace set {

struct FolderTree;

inline constexpr const char* kArjDotPrefix = "kropka.sk4";

// One run of the packer: its parameters and the directory it runs in.
struct PackerStep {
    std::string params;
    std::string directory;
};

class ArjSteps {
public:
    // The runs for `params` of the arj program `program` (as the program
    // start finds it from directory) in directory. A program that is not
    // arj, or a command with nothing to work around, is one run as it stands.
    ArjSteps(const std::string& program, const std::string& params, const std::string& directory);
    ~ArjSteps(); // the staging folder goes
    ArjSteps(const ArjSteps&) = delete;
    ArjSteps& operator=(const ArjSteps&) = delete;

    // In order; none when the command has nothing to do (all it would
    // pack or unpack is dot-names that the other archive takes).
    const std::vector<PackerStep>& steps() const { return steps_; }
    // No staging folder could be made: nothing may run (arj would hang).
    bool failed() const { return failed_; }
    // The entries of an archive that stay in it unextracted (dot entries
    // with a path below them).
    const std::vector<std::string>& left() const { return left_; }
    // The empty-folder marks that an unpacking brings, relative to its directory.
    const std::vector<std::string>& emptyFolderMarks() const { return emptyFolderMarks_; }
    // The directory the command was given for.
    const std::string& directory() const { return directory_; }

private:
    void Pack(const std::vector<std::string>& words, const std::string& directory);
    void Unpack(const std::string& arj, const std::vector<std::string>& words, const std::string& directory);
    bool Stage(const std::string& directory);

    std::vector<PackerStep> steps_;
    std::vector<std::string> left_;
    std::vector<std::string> emptyFolderMarks_;
    std::string directory_;
    std::string staging_;
    bool failed_ = false;
};

// The run that drops from the arj archive `archive` (a name in dir) the
// entries whose kind changed in dir since they were packed: a file that is
// a folder now, or what lies below a name that is no folder now. An update
// over them would make an archive that fails to unpack. No run when there
// is nothing to drop or the packer is no arj.
class ArjKindChanges {
public:
    ArjKindChanges(const std::string& packer, const std::string& archive, const std::string& dir);
    ~ArjKindChanges();
    ArjKindChanges(const ArjKindChanges&) = delete;
    ArjKindChanges& operator=(const ArjKindChanges&) = delete;
    const std::vector<PackerStep>& steps() const { return steps_; }
    const std::vector<std::string>& dropped() const { return dropped_; }

private:
    std::vector<PackerStep> steps_;
    std::vector<std::string> dropped_;
    std::string list_;
};

// arj stores no folders: while a set is packed, each empty folder holds this
// file, which the archive keeps in its place; an unpacking removes it again.
inline constexpr const char* kEmptyFolderMark = ".pusty-katalog";

// Removes marks (relative to dir).
void RemoveEmptyFolderMarks(const std::string& dir, const std::vector<std::string>& marks);

// The marks of the empty folders below dir while the object lives, where
// the packer is arj (links are not walked; folders at the top that are set
// files and those of `skip`, relative to dir, get none).
class EmptyFolderMarks {
public:
    EmptyFolderMarks(const std::string& packer, const std::string& dir, const std::vector<std::string>& skip = {});
    // The same marks for the empty folders that walked, a walk of dir,
    // found (no skip but the set files); walked then holds them too.
    EmptyFolderMarks(const std::string& packer, const std::string& dir, FolderTree& walked);
    ~EmptyFolderMarks() { RemoveEmptyFolderMarks(dir_, marks_); }
    EmptyFolderMarks(const EmptyFolderMarks&) = delete;
    EmptyFolderMarks& operator=(const EmptyFolderMarks&) = delete;
    const std::vector<std::string>& marks() const { return marks_; }

private:
    std::string dir_;
    std::vector<std::string> marks_;
};

// The entries of an arj archive as arj v lists them; false when it cannot be listed.
bool ListArjEntries(const std::string& arj, const std::string& archive, std::vector<std::string>& entries);

// Runs the steps in order, each by run(step), until one fails
// (!Succeeded()): that result, else the last, else `none` when there are
// no steps. After an unpacking in workDir whose steps all succeeded the
// empty-folder marks it brought go; a proof's copy elsewhere keeps them.
template <typename Result, typename RunStep>
Result RunArjSteps(const ArjSteps& steps, Result none, const std::string& workDir, RunStep run)
{
    for (const PackerStep& step : steps.steps()) {
        Result result = run(step);
        if (!result.Succeeded())
            return result;
        none = std::move(result);
    }
    if (steps.directory() == workDir)
        RemoveEmptyFolderMarks(workDir, steps.emptyFolderMarks());
    return none;
}

} // namespace set
