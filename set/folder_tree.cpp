/*
 * One recursive walk reads a folder into a tree, and the other functions work on that tree without
 * going back to the disk. Both vectors are sorted by name at every level, which the binary
 * searches and the merge in AppendEntries depend on, so WalkFolder sorts them and AddFile inserts
 * in place. A folder that cannot be opened stays in the tree, unlisted and without entries.
 */
#include "set/folder_tree.h"

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

#include "platform/core/conventions.h"
#include "platform/core/folder_entries.h"

namespace set {

namespace {

bool ByName(const FolderTree::Folder& folder, const std::string& name)
{
    return folder.name < name;
}

std::string Below(const std::string& relative, const std::string& name)
{
    return relative.empty() ? name : relative + platform::kPathSeparator + name;
}

// The folder tree at relative when nothing is in it, else the empty folders below it.
void AddEmptyFolders(const FolderTree& tree, const std::string& relative, std::vector<std::string>& empty)
{
    // An unreadable folder has empty vectors too; listed keeps it from being reported as empty.
    if (tree.listed && tree.others.empty() && tree.folders.empty()) {
        empty.push_back(relative);
        return;
    }
    for (const FolderTree::Folder& folder : tree.folders)
        AddEmptyFolders(folder.tree, Below(relative, folder.name), empty);
}

} // namespace

const FolderTree* FolderTree::Subfolder(const std::string& name) const
{
    const auto found = std::lower_bound(folders.begin(), folders.end(), name, ByName);
    // The search gives the first name not less than the one sought, so a missing "b" may land on
    // "c" and the names must still be compared.
    return found != folders.end() && found->name == name ? &found->tree : nullptr;
}

FolderTree* FolderTree::Subfolder(const std::string& name)
{
    // The result points into this tree's vector, so adding or removing folders there can leave it
    // dangling.
    return const_cast<FolderTree*>(static_cast<const FolderTree*>(this)->Subfolder(name));
}

bool FolderTree::HasOther(const std::string& name) const
{
    return std::binary_search(others.begin(), others.end(), name);
}

std::size_t FolderTree::FilesBelow() const
{
    std::size_t count = others.size();
    for (const Folder& folder : folders)
        count += folder.tree.FilesBelow();
    return count;
}

FolderTree WalkFolder(const std::string& path)
{
    FolderTree tree;
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return tree;
    platform::FolderEntries listed = platform::ListOpenFolder(fd);
    // Closing before the recursion keeps the descriptors opened here from piling up with the
    // depth.
    close(fd);
    tree.listed = true;
    tree.others = std::move(listed.others);
    std::sort(tree.others.begin(), tree.others.end());
    std::sort(listed.folders.begin(), listed.folders.end());
    tree.folders.reserve(listed.folders.size());
    for (std::string& name : listed.folders) {
        FolderTree below = WalkFolder(platform::JoinPath(path, name));
        // The name is moved only now, after the walk below has used it for its path.
        tree.folders.push_back({std::move(name), std::move(below)});
    }
    return tree;
}

void AppendEntries(const FolderTree& tree, const std::string& relative, std::vector<std::string>& entries)
{
    auto other = tree.others.begin();
    // Files and folders are merged into one order: files "a" and "c" with a folder "b" that holds
    // "x" give a, b, b/x, c.
    for (const FolderTree::Folder& folder : tree.folders) {
        for (; other != tree.others.end() && *other < folder.name; ++other)
            entries.push_back(Below(relative, *other));
        const std::string path = Below(relative, folder.name);
        entries.push_back(path);
        AppendEntries(folder.tree, path, entries);
    }
    for (; other != tree.others.end(); ++other)
        entries.push_back(Below(relative, *other));
}

std::vector<std::string> EmptyFolders(const FolderTree& tree, const std::function<bool(const std::string&)>& skipTop)
{
    std::vector<std::string> empty;
    // An empty skipTop skips nothing. The walk starts at the subfolders, so the tree's own root is
    // never reported, even when it is empty.
    for (const FolderTree::Folder& folder : tree.folders)
        if (!skipTop || !skipTop(folder.name))
            AddEmptyFolders(folder.tree, folder.name, empty);
    return empty;
}

void AddFile(FolderTree& tree, const std::string& relative)
{
    const std::size_t slash = relative.find(platform::kPathSeparator);
    if (slash != std::string::npos) {
        // "data/sub/x" goes on in data as "sub/x". Where the tree has no such folder, nothing is
        // added.
        if (FolderTree* below = tree.Subfolder(relative.substr(0, slash)))
            AddFile(*below, relative.substr(slash + 1));
        return;
    }
    const auto place = std::lower_bound(tree.others.begin(), tree.others.end(), relative);
    // A name already there is not added twice, which would raise the count of FilesBelow.
    if (place == tree.others.end() || *place != relative)
        tree.others.insert(place, relative);
}

} // namespace set
