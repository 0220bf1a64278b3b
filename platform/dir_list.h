#pragma once
// The directory listing that fills a dialog's list boxes: files that are not
// hidden, subfolders in brackets with [..] above the root.
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum DirListKind : unsigned {
    kListFiles = 0x1,
    kListFolders = 0x2,
};

struct DirListing {
    std::string directory;             // the current directory after the listing
    std::string pattern;               // the pattern part that remained of the file spec
    std::vector<std::string> entries;  // in the order of the file system
};

// Lists a file spec. Its path part (or all of it when it names a folder, which
// leaves the pattern kAllFiles) first becomes the current directory. Empty
// when that folder cannot be entered; nothing has changed then.
std::optional<DirListing> DlgDirList(const std::string& spec, unsigned kinds);

// The name that a listing entry stands for: "[sub]" gives "sub".
std::string DlgDirSelect(const std::string& entry);
// True for an entry that stands for a folder.
bool IsFolderEntry(const std::string& entry);

} // namespace platform
