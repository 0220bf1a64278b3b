/*
 * Builds on disk the sets that tests then read as if Windows had made them. MakeWindowsArjSet
 * fills two staging folders, packs each into its archive and then writes the descriptors and list;
 * a change to capitals comes last, once every file exists.
 */
#include "support/windows_set.h"

#include <gtest/gtest.h>

#include <cctype>

#include "support/arj.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace sktest {

std::string CrLfLines(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

void WriteWindowsSetFiles(const fs::path& dir, const WindowsSetSpec& spec)
{
    const std::string& n = spec.name;
    const std::string packParams = !spec.packParams.empty() ? spec.packParams
                                                            : "u -m1  -r " + n + ".sk3 *.* -x!" + n + ".sk1 -x!" + n +
                                                                  ".sk4 -x*.sk0 -x" + n + ".sk1 -x" + n + ".sk4 ";
    const std::string stem = !spec.unpackStem.empty() ? spec.unpackStem : "x -r -y " + n;
    // Each descriptor has seven CR LF lines and differs from its siblings in the seventh alone.
    for (const auto& [file, line7] : spec.descriptors)
        WriteFile(dir / file, CrLfLines({n, std::to_string(spec.packerIndex), spec.packer, packParams, spec.unpacker,
                                         stem, line7}));
    WriteFile(dir / (n + ".sk1"), CrLfLines(spec.listLines));
}

void PackFolderWithArj(const fs::path& staging, const fs::path& archive)
{
    fs::create_directories(archive.parent_path());
    // arj runs inside staging, so stored names are relative to it and archive has to be a full
    // path. A failed run returns here and leaves staging in place.
    ASSERT_EQ(RunIn(staging.string(), "arj", {"a", "-r", archive.string(), "*"}), 0) << archive;
    fs::remove_all(staging);
}

void MakeWindowsArjSet(const fs::path& dir, const std::vector<std::pair<std::string, std::string>>& descriptors,
                       const std::string& name, bool inCapitals)
{
    TempDir staging;
    const fs::path never = staging / "never", changing = staging / "changing";
    WriteFile(never / "BIN" / "PROG.EXE", "#!/bin/sh\necho zmiana >> ZAPIS.DAT\necho nowy > NOWY\n");
    fs::permissions(never / "BIN" / "PROG.EXE", fs::perms::owner_exec, fs::perm_options::add);
    WriteFile(never / "DANE" / "MAPA.DAT", "mapa\r\n");
    WriteFile(changing / "ZAPIS.DAT", "start\r\n");
    PackFolderWithArj(never, dir / (name + ".sk2"));
    PackFolderWithArj(changing, dir / (name + ".sk3"));
    WindowsSetSpec spec;
    spec.name = name;
    spec.listLines = {"bin\\", "dane\\"};
    spec.descriptors = descriptors;
    WriteWindowsSetFiles(dir, spec);
    if (!inCapitals)
        return;
    // Renames every entry of dir, whoever wrote it, so dir should hold nothing but the set. An
    // entry met again under its new name maps to itself.
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        std::string upper = entry.path().filename().string();
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        fs::rename(entry.path(), dir / upper);
    }
}

} // namespace sktest
