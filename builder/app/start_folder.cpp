/*
 * Works out the folder for a start path and makes it current, or shows a message and returns
 * false.
 */
#include "builder/app/start_folder.h"

#include "buttons/guzikbox.h"
#include "platform/core/conventions.h"
#include "platform/core/files.h"
#include "platform/qt/messagebox.h"

#include <filesystem>

namespace builder {

std::string StartFolder(const std::string& path)
{
    std::error_code ec;
    // With an error_code this does not throw: a missing or unreadable path counts as no folder and
    // is split as text.
    if (std::filesystem::is_directory(path, ec))
        return path;
    const std::size_t slash = path.rfind(platform::kPathSeparator);
    if (slash == std::string::npos)
        return ".";
    // "/sets/a" gives "/sets"; for "/a" the slash is at 0 and substr would return an empty string.
    return slash == 0 ? std::string(1, platform::kPathSeparator) : path.substr(0, slash);
}

bool EnterStartFolder(const std::string& path)
{
    const std::string folder = StartFolder(path);
    if (platform::SetCurrentDir(folder))
        return true;
    const std::string text = "Nie można otworzyć katalogu\r\n" + folder + "\r\nSakwator pokaże katalog bieżący.";
    MESSAGEBOX(nullptr, text.c_str(), "Błąd", platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return false;
}

} // namespace builder
