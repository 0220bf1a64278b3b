#pragma once
// One entry of the file system at a time, as the runner's steps handle it:
// looked at, made, opened, linked, removed and dated, each call telling
// its failure (errno) in a Result.
#include <cstdint>
#include <ctime>
#include <string>

#include "platform/core/result.h"

namespace platform {

// What an entry is; kind Link only where a link is not followed.
struct EntryInfo {
    enum class Kind { File, Folder, Link, Other } kind = Kind::Other;
    std::int64_t size = 0;
    timespec modified{};
    timespec changed{}; // the change time: every write moves it, no program sets it
};
// What path names, a link followed.
Result<EntryInfo> FileInfo(const std::string& path);
// The entry path itself: a link as a link.
Result<EntryInfo> LinkInfo(const std::string& path);
// The entry name of the open folder folderFd itself: a link as a link.
Result<EntryInfo> EntryInfoAt(int folderFd, const std::string& name);

// Makes the folder path with mode (less the umask); fails when anything
// has its name.
Status MakeFolder(const std::string& path, unsigned mode);
// A descriptor of the folder path ("" the current one), for a walk.
Result<int> OpenFolder(const std::string& path);
// A descriptor of the subfolder name of the open folder folderFd; a link
// is not followed (ELOOP or ENOTDIR).
Result<int> OpenSubfolder(int folderFd, const std::string& name);

// Gives the file from a second name, to. Fails where the file system has
// no second links (EPERM), and when to is taken.
Status LinkFile(const std::string& from, const std::string& to);
// Moves from to `to` unless something is there: never replaces an entry.
Status MoveIntoPlace(const std::string& from, const std::string& to);
// Removes the name path (a file goes with its last name; a link goes, never
// what it points to), read-only or not: unlike EraseFile, no DOS rule.
Status RemoveName(const std::string& path);

// Sets the modification time of path (a link itself, never its target) to
// seconds; its access time stays.
Status SetModifiedTime(const std::string& path, std::time_t seconds);

// A plain file that anybody may have put at path, open for reading and
// writing: a link is never followed, nothing blocks, no terminal is taken,
// and what is no plain file, by its name or by the descriptor opened, is
// refused (EINVAL) unopened or closed again. When nothing has the name,
// the file is created (mode 0644) and created is set.
struct OpenedFile {
    int fd = -1;
    bool created = false;
};
Result<OpenedFile> OpenPlainFileForUpdate(const std::string& path);

} // namespace platform
