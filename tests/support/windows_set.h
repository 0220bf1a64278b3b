#pragma once
// Sets as the Windows side writes them, byte for byte: descriptors and list
// file with CR LF line ends, "*.*" in the parameters, "\" between folders,
// names as the Windows lists show them (lower case), while the archives
// hold the files under their DOS names (capitals).
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace sktest {

struct WindowsSetSpec {
    std::string name = "TEST";
    int packerIndex = 1;
    std::string packer = "arj.exe";
    std::string unpacker = "arj.exe";
    // The descriptor's line 4 and line 6; the ARJ profile's by default.
    std::string packParams;
    std::string unpackStem;
    std::vector<std::string> listLines; // NAME.sk1: "bin\\", "dane\\", "readme.txt"
    // Descriptors: file name and line 7 ("prog.sk0", "bin\\prog.exe").
    std::vector<std::pair<std::string, std::string>> descriptors;
};

// Lines joined with CR LF after each.
std::string CrLfLines(const std::vector<std::string>& lines);

// Writes the descriptors and NAME.sk1 of spec into dir.
void WriteWindowsSetFiles(const std::filesystem::path& dir, const WindowsSetSpec& spec);

// Packs every entry of staging into archive (a full path) with arj; the
// staging folder goes afterwards.
void PackFolderWithArj(const std::filesystem::path& staging, const std::filesystem::path& archive);

// The ARJ set `name` of a program folder as Windows made it: BIN/PROG.EXE
// (a script here, that appends "zmiana" to ZAPIS.DAT and makes NOWY, a name
// without a dot) and DANE/MAPA.DAT never change, ZAPIS.DAT does. The
// archives hold these DOS names; the list says "bin\" and "dane\", and
// the descriptors are given with their line 7 ("bin\prog.exe"). In
// capitals, the set's own files are named as a FAT disk shows them
// (GRA.SK2, PROG.SK0).
void MakeWindowsArjSet(const std::filesystem::path& dir,
                       const std::vector<std::pair<std::string, std::string>>& descriptors,
                       const std::string& name = "TEST", bool inCapitals = false);

} // namespace sktest
