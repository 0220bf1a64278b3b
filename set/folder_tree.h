#pragma once
// A folder as one walk over it found it: every entry at every depth, by
// kind. The steps of a creation that would each walk the packed folder
// again (the descriptors, the empty-folder marks, the packer waits'
// counts) read it instead.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace set {

struct FolderTree {
    struct Folder;
    bool listed = false;             // the folder could be read
    std::vector<std::string> others; // files, links and whatever else, by name
    std::vector<Folder> folders;     // subfolders (a link is none), by name

    // The subfolder name; null where the walk found none.
    const FolderTree* Subfolder(const std::string& name) const;
    FolderTree* Subfolder(const std::string& name);
    // Whether the walk found name here as no folder.
    bool HasOther(const std::string& name) const;
    // The files, links and the rest at every depth below.
    std::size_t FilesBelow() const;
};

struct FolderTree::Folder {
    std::string name;
    FolderTree tree;
};

// The walk of a directory, and which directory it was.
struct FolderWalk {
    std::string dir;
    FolderTree tree;
};

// Walks the folder at path: links are entries, never walked; where the
// listing does not tell a kind, the entry is looked up.
FolderTree WalkFolder(const std::string& path);

// Every entry below tree, as relative + "/" + its path below (its path
// alone where relative is empty): each folder, then what it holds, in
// name order at every level.
void AppendEntries(const FolderTree& tree, const std::string& relative, std::vector<std::string>& entries);

// The folders below tree with nothing in them, relative to it; none of
// the top-level folders that skipTop(name) holds on to, nor below them.
std::vector<std::string> EmptyFolders(const FolderTree& tree, const std::function<bool(const std::string&)>& skipTop);

// Adds the file at relative (below folders the tree holds) to the tree.
void AddFile(FolderTree& tree, const std::string& relative);

} // namespace set
