#pragma once
// What the browse dialog decides without a window: its filters, the pattern
// kept between folders, the typed-name rules and the question for a file.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace builder {

struct BrowseFilter {
    std::string_view entry;   // the text of the filter list
    std::string_view pattern; // what it lists
};

// "Wszystkie pliki", "Pliki uruchamialne", "Pliki Sakwator", in list order.
extern const std::array<BrowseFilter, 3> BrowseFilters;

// The pattern of the last successful listing; survives the dialog.
std::string& FileSpec();

// True when text holds "*" or "?".
bool HasWildcard(std::string_view text);

// text as a full path against currentDir, with "." and ".." resolved; a
// trailing separator stays.
std::string ExpandToFullPath(std::string_view text, std::string_view currentDir);

// One listing of the browse dialog for BrowsePath.
struct BrowseListing {
    std::string directory;            // for static 205
    std::vector<std::string> files;   // for list 201
    std::vector<std::string> folders; // for list 202, [..] and the subfolders
};

// Lists State().BrowsePath: its path part becomes the current directory,
// BrowsePath keeps the pattern and FileSpec takes it. Empty (and nothing
// changed) when the folder cannot be listed.
std::optional<BrowseListing> ListBrowsePath();

// The dialog's side of AcceptTypedName: list BrowsePath again (false when
// that failed), and tell the user of a listing that failed.
struct TypedNameActions {
    std::function<bool()> listDirectory;
    std::function<void()> listingFailed;
};

// Decides on the edit's text: a folder or a pattern is listed (false); any
// other text leaves its full path in BrowsePath (true).
bool AcceptTypedName(std::string_view editText, bool focusOnFolderList, const TypedNameActions& actions);

// The question a double click on a file asks.
struct FileQuestion {
    bool unpack; // an archive list file (.sk1 to .sk3): unpack it
    std::string text;
};
FileQuestion ChooseFileQuestion(std::string_view path);

} // namespace builder
