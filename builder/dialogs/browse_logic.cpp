/*
 * Works out whether a text in the browse dialog means a folder, a pattern or a file, and keeps the
 * result in State().BrowsePath. AcceptTypedName stores the full path there and calls back to have
 * it listed; ListBrowsePath then reduces it to the pattern, which FileSpec remembers for the next
 * folder.
 */
#include "builder/dialogs/browse_logic.h"

#include "builder/shell/path_helpers.h"
#include "builder/shell/state.h"
#include "platform/core/conventions.h"
#include "platform/core/dir_list.h"
#include "platform/core/files.h"
#include "set/set_files.h"
#include "platform/core/text.h"

#include <filesystem>

namespace builder {

const std::array<BrowseFilter, 3> BrowseFilters = {{
    {"Wszystkie pliki", platform::kAllFiles},
    {"Pliki uruchamialne", "*.exe"},
    {"Pliki Sakwator", "*.sk1"},
}};

std::string& FileSpec()
{
    static std::string spec(platform::kAllFiles);
    return spec;
}

bool HasWildcard(std::string_view text)
{
    return text.find_first_of("*?") != std::string_view::npos;
}

std::string ExpandToFullPath(std::string_view text, std::string_view currentDir)
{
    // Works on the text alone, without looking at the disk: "../b.exe" against "/home/a" gives
    // "/home/b.exe".
    std::filesystem::path path(text);
    if (!platform::IsFullPath(text))
        path = std::filesystem::path(currentDir) / path;
    return path.lexically_normal().string();
}

namespace {

std::vector<std::string> ListTexts(const std::vector<platform::DirListEntry>& entries)
{
    std::vector<std::string> texts;
    for (const platform::DirListEntry& entry : entries)
        texts.push_back(platform::DlgDirText(entry));
    return texts;
}

} // namespace

std::optional<BrowseListing> ListBrowsePath()
{
    std::string& browsePath = State().BrowsePath;
    auto files = platform::DlgDirList(browsePath, platform::kListFiles);
    if (!files)
        return std::nullopt;
    // Runs second because it lists the current directory, which the first listing has set. The
    // file pattern does not narrow the folders, and a failure here only leaves their list empty.
    auto folders = platform::DlgDirList(std::string(platform::kAllFiles), platform::kListFolders);
    BrowseListing listing;
    listing.directory = files->directory;
    listing.files = ListTexts(files->entries);
    if (folders)
        listing.folders = ListTexts(folders->entries);
    // Written only after success: AcceptTypedName relies on an unchanged path when it cuts a
    // failed try back.
    browsePath = files->pattern;
    FileSpec() = browsePath;
    return listing;
}

bool AcceptTypedName(std::string_view editText, bool focusOnFolderList, const TypedNameActions& actions)
{
    std::string& browsePath = State().BrowsePath;
    browsePath = ExpandToFullPath(editText, platform::GetCurrentDir());
    const std::size_t typedLength = browsePath.size();
    const bool endsInSeparator = browsePath.ends_with(platform::kPathSeparator);
    if (endsInSeparator || HasWildcard(browsePath) || focusOnFolderList) {
        if (endsInSeparator)
            browsePath += FileSpec();
        if (!actions.listDirectory())
            actions.listingFailed();
        return false;
    }
    browsePath += platform::kPathSeparator;
    browsePath += FileSpec();
    if (actions.listDirectory())
        return false;
    browsePath.resize(typedLength);
    return true;
}

FileQuestion ChooseFileQuestion(std::string_view path)
{
    const std::string_view ext = path.substr(ExtensionStart(path));
    const std::string name = FileName(path);
    using namespace platform;
    // Case does not matter, so a name ending in .SK1 is asked about as an archive too.
    if (EqualsNoCase(ext, set::kListExt) || EqualsNoCase(ext, set::kNonUpdatedExt) ||
        EqualsNoCase(ext, set::kUpdatedExt))
        return {true, "Czy rozpakować archiwum " + name + " ?"};
    return {false, "Czy dodać " + name + " do listy plików uruchamianych ?"};
}

} // namespace builder
