#pragma once
// Whether a program file is a terminal program: an ELF file whose dynamic
// section names no display library.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace builder {

// The DT_NEEDED names of an ELF file (32 or 64 bit, either byte order):
// empty for a statically linked one; nullopt for what is no ELF file or
// breaks off inside its headers or its dynamic section.
std::optional<std::vector<std::string>> ElfNeededLibraries(std::string_view bytes);
// The same of a file; nullopt too for what is no plain file (a pipe is
// never waited for).
std::optional<std::vector<std::string>> ElfNeededLibrariesOfFile(const std::string& path);

// A library that draws on a display: X11, xcb, Wayland, Qt's Gui and
// Widgets, GTK, GDK, SDL. Only the file-name part of name counts.
bool IsDisplayLibrary(std::string_view name);

// An ELF file linking none of them; false for a script or anything else.
bool IsTerminalProgram(const std::string& path);

} // namespace builder
