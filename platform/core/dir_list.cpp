/*
 * Splits a file spec into a folder and a pattern, makes that folder the process's current
 * directory and lists what matches in it. The listing's directory is read back after the change,
 * so it is the full path even for a relative spec. Two small helpers turn an entry into its list
 * box text and a folder's text back into its name.
 */
#include "platform/core/dir_list.h"

#include "platform/core/conventions.h"
#include "platform/core/files.h"

namespace platform {

namespace {

struct SpecParts {
    std::string folder; // empty: the current one
    std::string pattern;
};

SpecParts SplitSpec(const std::string& spec)
{
    if (!spec.empty()) {
        const int attributes = GetFileAttributes(spec);
        if (attributes >= 0 && (attributes & kAttrDirectory))
            return {spec, std::string(kAllFiles)};
    }
    const auto slash = spec.rfind(kPathSeparator);
    if (slash == std::string::npos)
        return {"", spec.empty() ? std::string(kAllFiles) : spec};
    std::string folder = slash == 0 ? std::string(1, kPathSeparator) : spec.substr(0, slash);
    std::string pattern = spec.substr(slash + 1);
    return {std::move(folder), pattern.empty() ? std::string(kAllFiles) : std::move(pattern)};
}

} // namespace

std::optional<DirListing> DlgDirList(const std::string& spec, unsigned kinds)
{
    const SpecParts parts = SplitSpec(spec);
    if (!parts.folder.empty() && !SetCurrentDir(parts.folder))
        return std::nullopt;
    DirListing listing;
    listing.directory = GetCurrentDir();
    listing.pattern = parts.pattern;
    // Plain files come back whatever is wanted, so a folders-only list still has to drop them in
    // the loop.
    const unsigned wanted = (kinds & kListFolders) ? kAttrDirectory : kAttrNormal;
    for (DirEntry& e : FindFileKinds(listing.directory, parts.pattern, wanted)) {
        const bool folder = (e.attributes & kAttrDirectory) != 0;
        if (e.attributes & kAttrHidden)
            continue;
        if (folder ? (kinds & kListFolders) : (kinds & kListFiles))
            listing.entries.push_back({std::move(e.name), folder});
    }
    // The search leaves out "..", so it is put first here, whatever the pattern.
    if ((kinds & kListFolders) && listing.directory != std::string(1, kPathSeparator))
        listing.entries.insert(listing.entries.begin(), {"..", true});
    return listing;
}

std::string DlgDirText(const DirListEntry& entry)
{
    return entry.folder ? "[" + entry.name + "]" : entry.name;
}

std::string DlgDirSelect(const std::string& folderText)
{
    const bool bracketed = folderText.size() >= 2 && folderText.front() == '[' && folderText.back() == ']';
    return bracketed ? folderText.substr(1, folderText.size() - 2) : folderText;
}

} // namespace platform
