#pragma once
// The desktop's side of file types: shared-mime-info types and desktop
// entries made from a registry script's types, written below the user's
// data directory and announced with the xdg tools.
#include "regedit/registry_script.h"

#include <ostream>
#include <string>
#include <vector>

namespace regedit {

// "application/x-sakwator-" + extension.
std::string MimeTypeName(const FileType& type);

// The MIME package (mime/packages/sakwator.xml): one type per extension,
// its description as comment, its glob "*.ext" weighted above the system's.
std::string MimePackage(const std::vector<FileType>& types);

// One desktop entry per program: the file id (the program's name +
// ".desktop") and the text, whose Exec starts the program with the opened
// file ("%f") when the command hands it over. Such an opener stays out of
// the menus.
struct DesktopEntry {
    std::string id;
    std::string text;
    std::vector<std::string> mimeTypes;
};
std::vector<DesktopEntry> DesktopEntries(const std::vector<FileType>& types);

// The Exec value for a program, quoted and escaped as desktop entries want.
std::string ExecValue(const std::string& program, bool takesFile);

// Writes the MIME package and the desktop entries below dataDir, updates
// both databases there and makes each entry the default of its types
// (xdg-mime default). A step that fails is told on err; false then, with
// the files as they were and the databases made from them again.
bool RegisterTypes(const std::vector<FileType>& types, const std::string& dataDir, std::ostream& err);

} // namespace regedit
