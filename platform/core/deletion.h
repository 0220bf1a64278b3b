#pragma once
// Deleting files and folders as the system does after packing them: the
// one walk that the builder and the runner share.
#include <functional>
#include <string>

namespace platform {

class WorkCount;

// Which step of a deletion failed.
enum class DeletionStep {
    EraseFile,    // a file or a link could not be erased
    RemoveFolder, // a folder could not be removed (something in it stayed)
};

// Told of every failure with the path, the step and the errno value. It
// decides: go on (return), or stop the program (never return).
using DeletionFailure = std::function<void(const std::string& path, DeletionStep step, int error)>;

// Deletes one entry: a symbolic link is removed as a link and never
// followed; a file is erased whatever its attributes; a folder goes with
// everything below it. A folder whose owner may not write it is given that
// permission first, so that its entries can go as under DOS; one that the
// owner may write keeps its mode untouched. Every failure is passed to
// onFailure (which may be empty); an entry that cannot go stops nothing
// else, but the folders above it stay. True when nothing is left; an entry
// that does not exist counts as gone.
// A file or a link costs one system call. count, when given, is told of
// every entry that went; once it is stopped, nothing more goes (no failure
// is told of what stays then).
bool DeleteEntry(const std::string& path, const DeletionFailure& onFailure = {}, WorkCount* count = nullptr);

// Deletes every entry of dir as DeleteEntry does, but those that keep(name)
// holds on to; dir itself stays. True when nothing but the kept is left.
bool DeleteFolderEntries(const std::string& dir, const std::function<bool(const std::string& name)>& keep,
                         const DeletionFailure& onFailure = {}, WorkCount* count = nullptr);

// The entries (files, links and folders at every depth) that
// DeleteFolderEntries would take from dir, counted from the listings alone.
std::size_t EntriesToDelete(const std::string& dir, const std::function<bool(const std::string& name)>& keep);

} // namespace platform
