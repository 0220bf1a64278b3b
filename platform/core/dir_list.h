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

// One entry of a listing: its name and its kind, which no name can fake.
struct DirListEntry {
    std::string name; // as the file system gives it; ".." for the parent folder
    bool folder = false;
    bool operator==(const DirListEntry&) const = default;
};

struct DirListing {
    std::string directory;             // the current directory after the listing
    std::string pattern;               // the pattern part that remained of the file spec
    std::vector<DirListEntry> entries; // in the order of the file system
};

// Lists a file spec. Its path part (or all of it when it names a folder, which
// leaves the pattern kAllFiles) first becomes the current directory. Empty
// when that folder cannot be entered; nothing has changed then.
std::optional<DirListing> DlgDirList(const std::string& spec, unsigned kinds);

// What a list box shows for an entry: a folder in brackets ("[sub]"), a file as it is.
std::string DlgDirText(const DirListEntry& entry);
// The folder that an entry of a folders-only list stands for: "[sub]" gives "sub".
std::string DlgDirSelect(const std::string& folderText);

} // namespace platform
