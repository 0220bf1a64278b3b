#pragma once
// The entries of an open folder, as the walks over a tree read them.
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct FolderEntries {
    std::vector<std::string> folders; // subfolders (a link is no folder)
    std::vector<std::string> others;  // files, links and whatever else
};

// Every entry of the open folder folderFd (left open) but "." and "..",
// and but those skip(name) holds on to. The kind is the listing's; where the
// file system does not tell it, the entry is looked up.
FolderEntries ListOpenFolder(int folderFd, const std::function<bool(const char* name)>& skip = {});

} // namespace platform
