// Writes the seed files for the CollectIcons fuzz target into a folder.
#include "builder/icons/icon_library.h"
#include "ne_fixture.h"

#include <filesystem>
#include <fstream>

int main(int argc, char** argv)
{
    // The folder to write to is the one argument; anything else ends with exit code 2 and writes
    // nothing.
    if (argc != 2)
        return 2;
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    };

    builder::IconTable icons(3);
    // Identifiers count from 1 while the image seeds count from 0, so icon 0 has identifier 1.
    for (std::size_t i = 0; i < icons.size(); ++i) {
        icons[i].image = sktest::MakeIconImage(static_cast<std::uint8_t>(i));
        icons[i].entry = sktest::MakeIconEntry(static_cast<std::uint16_t>(i + 1));
    }
    // Libraries with no icon, one and three give the fuzzer the empty, single and repeated forms
    // to start from.
    write("library0", *builder::BuildIconLibrary({}));
    write("library1", *builder::BuildIconLibrary({icons[0]}));
    write("library3", *builder::BuildIconLibrary(icons));

    sktest::NeProgram program;
    // Identifiers run against the positions: identifier 2 comes first and 1 second.
    program.icons = {sktest::IconOf(2, 1), sktest::IconOf(1, 2)};
    program.groups = {{sktest::MakeIconEntry(1, 296, 16), sktest::MakeIconEntry(2)}, {sktest::MakeIconEntry(1)}};
    write("program", sktest::BuildNeProgram(program));
    // A shift of 0 makes resource offsets count in single bytes. Together with the other type
    // order it gives a second layout of the same icons.
    program.alignShift = 0;
    program.bitmapTypeFirst = false;
    write("program-shift0", sktest::BuildNeProgram(program));
    write("dos", sktest::DosProgram());
    return 0;
}
