#pragma once
// File services with DOS-style attributes.
#include "platform/core/result.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// DOS attribute bits as this platform maps them.
enum FileAttribute : unsigned {
    kAttrNormal = 0x00,
    kAttrReadOnly = 0x01, // no write permission for the owner
    kAttrHidden = 0x02,   // name begins with "."
    kAttrSystem = 0x04,   // never set here
    kAttrDirectory = 0x10,
    kAttrArchive = 0x20, // never set here
    kAttrAnyFile = 0x37, // every kind of entry a search can ask for
};

struct DirEntry {
    std::string name;
    unsigned attributes = 0;
};

// Entries of dir whose names match pattern ("*" and "?" wildcards), sorted
// by name. As in DOS, plain and read-only files always
// come; hidden ones and folders only when their bit is in `attributes`.
// "." and ".." are never listed. A symbolic link reports what it points to.
std::vector<DirEntry> FindFiles(const std::string& dir, std::string_view pattern, unsigned attributes);

// FindFiles for what tells folders from files: of the attributes only
// kAttrDirectory and kAttrHidden, with no look at each plain entry (a link
// is still taken as what it points to).
std::vector<DirEntry> FindFileKinds(const std::string& dir, std::string_view pattern, unsigned attributes);

// Wildcard match of a name: "*" any run, "?" one character; case-sensitive.
bool MatchesPattern(std::string_view name, std::string_view pattern);

// Attributes of path, or -1 when it does not exist (a link reports its target).
int GetFileAttributes(const std::string& path);
// Sets or clears kAttrReadOnly (the only settable bit here).
bool SetFileAttributes(const std::string& path, unsigned attributes);

// Removes a file or a symbolic link (never what it points to). As under DOS,
// a read-only file is refused: clear its attribute first.
bool EraseFile(const std::string& path);
// Removes an empty folder.
bool RemoveFolder(const std::string& path);
// True for a symbolic link, whatever it points to.
bool IsSymbolicLink(const std::string& path);

std::string GetCurrentDir();
bool SetCurrentDir(const std::string& path);

// Renames from to `to`, replacing it. When both already name one file (links
// of it), rename() would leave both names: from is removed then.
bool RenameOver(const std::string& from, const std::string& to);

// Writes bytes to a new file beside path (path + ".XXXXXX", its name cut
// when that would be too long), on the disk and with the mode a new file
// gets; its name, for the caller to rename over path. Nothing is left
// behind when it fails.
Result<std::string> WriteFileBeside(const std::string& path, std::string_view bytes);
// Writes bytes to a file beside path and renames it over path, so that path
// holds either its old bytes or the new ones whole.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes);

// The one reader of a file that someone else may have written (a set file,
// a mark, a descriptor, a settings file, a desktop entry, a /proc file):
// reads a whole plain file: its bytes, or a Failure whose code is the errno
// value why it could not be read and whose text is the path: EISDIR for a folder, EINVAL for what is no plain file (a
// pipe, a device, a socket; a symbolic link counts as what it points to), EFBIG for a file of more than maxBytes (also
// one that grows past them while it is read). Nothing waits: the file is opened without blocking, and its kind is
// checked on the descriptor opened, so that a file swapped in after the look at the name cannot fool it. A file that
// tells no size (those of /proc) is read to its end, up to the bound.
Result<std::string> ReadFileBytes(const std::string& path, std::size_t maxBytes);
// The same for a file already open as fd, from its start (its offset is
// not used): EINVAL when fd is no plain file; the failure's text is empty.
Result<std::string> ReadOpenFileBytes(int fd, std::size_t maxBytes);

// The bounds of the readers, each format's own.
// A list file (.sk1, or a pattern file .sk4): a line for each never-changing
// entry of a program folder, some hundred thousand of them.
inline constexpr std::size_t kListFileReadLimit = std::size_t{64} << 20;
// Of a reader that has no bound of its own: that of the
// largest file of a set, a list file.
inline constexpr std::size_t kWholeFileReadLimit = kListFileReadLimit;
// A descriptor (.sk0): seven lines, no more than a few kilobytes.
inline constexpr std::size_t kDescriptorReadLimit = std::size_t{1} << 20;
// A runner's mark (.sk4): its three head lines and one line per set file of
// its folder. A pattern file above it is no mark anyway.
inline constexpr std::size_t kMarkReadLimit = std::size_t{1} << 20;
// A settings file: the 64 KiB of an INI file where the profile calls come from.
inline constexpr std::size_t kSettingsReadLimit = std::size_t{64} << 10;
// A desktop entry, with the translations of its names.
inline constexpr std::size_t kDesktopEntryReadLimit = std::size_t{1} << 20;
// /proc/PID/stat: a name of 16 bytes and some fifty numbers.
inline constexpr std::size_t kProcStatReadLimit = std::size_t{16} << 10;
// /proc/PID/cmdline: the kernel keeps arguments and environment within 6 MiB.
inline constexpr std::size_t kProcCmdlineReadLimit = std::size_t{6} << 20;

// The DOS I/O error number for an errno value (2 file not found, 3 path not
// found, 5 access denied, 101 disk write error ...), for the fatal report.
int IoErrorNumber(int errnoValue);

} // namespace platform
