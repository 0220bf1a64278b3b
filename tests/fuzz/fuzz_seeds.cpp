// Writes the seed inputs of one fuzz target into a folder: what the system
// itself writes, and the odd forms that the tests use.
//
//   fuzz_seeds TARGET FOLDER
#include "builder/archive/archive_set.h"
#include "builder/icons/icon_library.h"
#include "builder_shell/elf_fixture.h"
#include "support/dos_zip.h"
#include "support/ne_fixture.h"
#include "arj_seeds.h"
#include "mark_seeds.h"
#include "builder/shell/settings.h"
#include "packers/common/entry_meta.h"
#include "platform/core/profile.h"
#include "platform/core/runner_message.h"
#include "platform/core/runner_windows.h"
#include "platform/core/text.h"

#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Fills a folder with the seed inputs of one fuzz target. main finds the target's function by
// name, sets g_dir and creates the folder, and then calls the function, which puts its files below
// g_dir; that order matters, because opening a file creates no folder. Descriptors and settings
// are written by the program's own writers and read back for a copy with CR LF line ends, while
// other seeds are built in memory or spelled out as literals.
fs::path g_dir;

void Write(const std::string& name, const std::string& bytes)
{
    // Binary mode keeps line ends and zero bytes as given. The temporary stream closes at the end
    // of the statement, so the file is complete when Write returns.
    std::ofstream(g_dir / name, std::ios::binary) << bytes;
}

std::string Read(const fs::path& path)
{
    platform::Result<std::string> bytes = platform::ReadFileBytes(path.string(), platform::kWholeFileReadLimit);
    // A failed read gives an empty string, and the copy made from it is then an empty file.
    return bytes ? std::move(bytes).Value() : std::string();
}

// Puts a CR before each LF, so "a\nb" becomes "a\r\nb". The text must have bare LF ends: an
// existing CR LF would come out as CR CR LF.
std::string WithCrLf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

void IconSeeds()
{
    builder::IconTable icons(3);
    for (std::size_t i = 0; i < icons.size(); ++i) {
        icons[i].image = sktest::MakeIconImage(static_cast<std::uint8_t>(i));
        // The images are made from 0 to 2, the entries from 1 to 3.
        icons[i].entry = sktest::MakeIconEntry(static_cast<std::uint16_t>(i + 1));
    }
    Write("library0", *builder::BuildIconLibrary({}));
    Write("library1", *builder::BuildIconLibrary({icons[0]}));
    Write("library3", *builder::BuildIconLibrary(icons));

    sktest::NeProgram program;
    program.icons = {sktest::IconOf(2, 1), sktest::IconOf(1, 2)};
    // Both groups name icon 1, so one image is reached by two ways.
    program.groups = {{sktest::MakeIconEntry(1, 296, 16), sktest::MakeIconEntry(2)}, {sktest::MakeIconEntry(1)}};
    Write("program", sktest::BuildNeProgram(program));
    // The program holds two icons, but this group names 0, 9 and 2. The last carries the size
    // 0x102E8, which does not fit in 16 bits; its low half is 0x2E8.
    program.groups = {{sktest::MakeIconEntry(0), sktest::MakeIconEntry(9), sktest::MakeIconEntry(2, 0x102E8)}};
    Write("program-missing-icons", sktest::BuildNeProgram(program));
    // program keeps its earlier changes, so this seed also has the group with the missing icons.
    program.alignShift = 0;
    program.bitmapTypeFirst = false;
    Write("program-shift0", sktest::BuildNeProgram(program));
    Write("dos", sktest::DosProgram());
    // 2 + 59 = 61 bytes, so the last byte lies at 0x3C, where the offset of the new header begins.
    Write("short61", std::string("MZ") + std::string(59, '\0')); // half the NE offset
}

void DescriptorSeeds()
{
    const char* names[] = {"arj", "zip", "rar"};
    for (int row = 1; row <= 3; ++row) {
        const builder::PackerProfile& profile = builder::ProfileRow(builder::DefaultProfiles, row);
        const std::string line4 = builder::UpdatedArchiveParams(profile, "TEST");
        const fs::path path = g_dir / (std::string(names[row - 1]) + ".sk0");
        // Here the run file lies below the archive's folder /app; the two calls after the loop
        // cover no run file and one outside that folder.
        builder::WriteDescriptor(path.string(), "TEST", row, profile, line4, "/app/bin/prog.exe", "/app");
        Write(std::string(names[row - 1]) + "-crlf.sk0", WithCrLf(Read(path)));
    }
    const builder::PackerProfile& arj = builder::DefaultProfiles[0];
    builder::WriteDescriptor((g_dir / "no-program.sk0").string(), "BezNazwy", 1, arj,
                             builder::UpdatedArchiveParams(arj, "BezNazwy"), "", "/app");
    builder::WriteDescriptor((g_dir / "outside.sk0").string(), "GRA", 1, arj, builder::UpdatedArchiveParams(arj, "GRA"),
                             "/opt/gra/gra.exe", "/app");
    Write("odd-line2.sk0", "TEST\r\n\r\n  +2  \r\narj.exe\r\nu\r\narj.exe\r\nx TEST\r\nprog.exe\r\n");
    // The literal is split after \x1a because the "a" of "arj" is a hex digit and would be read as
    // part of the escape.
    Write("eof-mark.sk0", "TEST\n1\narj.exe\nu -r\x1a"
                          "arj.exe\nx\nprog.exe\n");
    Write("long-name.sk0", "DŁUGANAZWAARCHIWUM.xyz\n65537\n\n\n\n\n" + std::string(120, 'p') + "\n");
    Write("path-name.sk0", "../../ZZ\n1\narj\nu\narj\nx\n/bin/true\n");
}

void ProfileSeeds()
{
    // The settings file as the builder writes it, and the forms that a
    // hand-edited or foreign file takes.
    const std::string path = (g_dir / "settings.ini").string();
    for (const builder::ProfileKey& key : builder::kProfileKeys)
        for (int row = 1; row <= 3; ++row) {
            const builder::PackerProfile& profile = builder::ProfileRow(builder::DefaultProfiles, row);
            // key.field is a pointer to a member, so the same call writes each listed setting of
            // each packer, under the section named after the profile.
            platform::WritePrivateProfileString(profile.Name, key.key, profile.*key.field, path);
        }
    platform::WritePrivateProfileString(builder::kSettingsSection, builder::kSaveIconKey, "1", path);
    Write("settings-crlf.ini", WithCrLf(Read(path)));
    // Holds a section name with blanks and in lower case, a header without its bracket, a key
    // given twice, lines without a key or a value, and text after the 0x1A mark.
    Write("odd.ini", "; comment\r\n[ ustawienia ]\r\n  zapisujikone =  0 \r\n[ARJ\r\nPakuj=a\r\n\r\n[arj]\r\n"
                     "Pakuj=b\r\n=x\r\n;Pakuj=c\r\nJakosc\r\n[Ustawienia]\r\nZapisujIkone=7\x1a[RAR]\r\n");
    Write("no-end.ini", "[Ustawienia]\nZapisujIkone=42");
    // 4294967301 is 2^32 + 5 and would wrap to 5 in 32 bits.
    Write("numbers.ini", "[ZIP]\nJakosc=4294967301\nInnePak=-5\n[Ustawienia]\nZapisujIkone=1x\n");
}

void RunnerMessageSeeds()
{
    const platform::RunnerRequest requests[] = {
        {platform::CM_RUN_PROGRAM, "OZ - TEST", "/home/user/gra", "/home/user/gra/gra.exe"},
        {platform::CM_RUN_PROGRAM, "OZ - TEST -pracuje", "/", ""},
        {7, "OZ - Zażółć", "/tmp/a b", "c:\\gra\\gra.exe"},
    };
    int n = 0;
    for (const platform::RunnerRequest& request : requests) {
        const std::string bytes = platform::EncodeRunnerRequest(request);
        Write("request" + std::to_string(++n), bytes);
        // The same request without its last byte, for a message that ends too early.
        Write("cut" + std::to_string(n), bytes.substr(0, bytes.size() - 1));
    }
}

void ListFileSeeds()
{
    Write("folders.sk1", "data/\nsave games/\nprog.exe\nreadme.txt\n");
    // The same four names as in folders.sk1, with each folder written as a pattern for its
    // content.
    Write("patterns.sk4", "data/*\nsave games/*\nprog.exe\nreadme.txt\n");
    Write("empty.sk1", "");
    Write("crlf.sk1", "PROG.EXE\r\nDATA\\\r\nsave\\*.*\r\n\r\n*.sk0\x1a"
                      "after\r\n");
    // The row of stars before the b is costly for a matcher that backtracks: on a name of many a's
    // and no b it tries many ways to share them out before it fails.
    Write("wild.sk4", "*\n**\n?*?\n[abc]\n*a*a*a*a*a*a*a*b\n-x\n/abs/path\n../up\n");
}

struct SeedEntry {
    std::string name, data;
    mode_t mode; // with the file type; 0 leaves the entry without Unix attributes
};

// An archive made in memory by libzip as pkzip makes them; `dated` adds the
// extended timestamps, `stored` keeps every entry uncompressed.
std::string ZipBytes(const std::vector<SeedEntry>& entries, bool dated, bool stored)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    // zip_open_from_source takes over one reference and zip_close releases it. This second one
    // keeps the buffer alive to be read afterwards, until zip_source_free below.
    zip_source_keep(buffer);
    zip_t* za = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    for (const SeedEntry& e : entries) {
        // The last argument 0 leaves the bytes with the caller: libzip reads them only in
        // zip_close, so entries must live until then.
        zip_source_t* data = zip_source_buffer(za, e.data.data(), e.data.size(), 0);
        const zip_int64_t index = zip_file_add(za, e.name.c_str(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0)
            std::abort();
        const auto i = static_cast<zip_uint64_t>(index);
        if (stored)
            zip_set_file_compression(za, i, ZIP_CM_STORE, 0);
        if (e.mode)
            packers::WriteEntryMode(za, i, e.mode);
        if (dated)
            packers::WriteEntryTime(za, i, 1700000000);
    }
    // The archive is written to the buffer here, not while entries are added, so the bytes can be
    // read only after this call.
    if (zip_close(za) != 0)
        std::abort();
    std::string bytes;
    zip_stat_t st;
    // The size must be known before the read. If either call fails, the result stays empty.
    if (zip_source_stat(buffer, &st) == 0 && zip_source_open(buffer) == 0) {
        bytes.resize(st.size);
        zip_source_read(buffer, bytes.data(), st.size);
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

void ZipSeeds()
{
    // The modes are octal and include the file type: 040755 is a folder, 0100644 a plain file,
    // 0120777 a symbolic link, whose data is the path it points to.
    const std::vector<SeedEntry> set = {
        {"save/", "", 040755},
        {"save/wynik.dat", "start\nuruchomiony\n", 0100644},
        {"prog.exe", "#!/bin/sh\n", 0100755},
        {"readonly.txt", "ro", 0100444},
        {"l", "prog.exe", 0120777},
        {"save/back", "../prog.exe", 0120777},
    };
    Write("set.sk3", ZipBytes(set, true, false));
    Write("stored.sk2", ZipBytes(set, false, true));
    Write("dos.zip", ZipBytes({{"PROG.EXE", "MZ", 0}, {"DATA/", "", 0}, {"DATA/X.DAT", "x", 0}}, false, false));
    // libzip would be given UTF-8 names by ZipBytes, so the archive with code page 852 names comes
    // from another writer.
    Write("pl-dos.zip",
          sktest::DosZipBytes(
              {{"ZA\xbd\xe0\x9d\x8f.TXT", "pl"}, {"DANE/G\xa8\x97LA.DAT", "g", false}, {"DANE\\..\\..\\X", "e"}}));
    // Names and links that lead out of the target folder: parent steps, absolute paths and links
    // to both. The link d comes before d/through, so unpacking in order meets the link first and
    // then a file to be written through it.
    Write("evil.zip", ZipBytes({{"../evil", "e", 0100644},
                                {"/abs", "e", 0100644},
                                {"a/../../x", "e", 0100644},
                                {"up", "../out", 0120777},
                                {"abs", "/etc", 0120777},
                                {"d", "sub", 0120777},
                                {"d/through", "e", 0100644},
                                {"./", "", 040755}},
                               true, false));
}

// pkzip's archives to update: those of pkunzip, and names stored twice
// (libzip writes no name twice: the bytes of a second name are made the first's).
void PkzipArchiveSeeds()
{
    ZipSeeds();
    std::string twice = ZipBytes({{"save/a.dat", "pierwsza", 0100644},
                                  {"prog.exe", "MZ", 0100755},
                                  {"save/b.dat", "druga", 0100644},
                                  {"save/c.dat", "trzecia", 0100644}},
                                 true, true);
    // Each name stands in its local header and again in the central directory, so the search
    // repeats until none is left. Old and new names are both 10 bytes long, which keeps all
    // offsets and length fields valid. In the end three entries are called save/a.dat.
    for (const char* other : {"save/b.dat", "save/c.dat"})
        for (std::size_t at; (at = twice.find(other)) != std::string::npos;)
            twice.replace(at, 10, "save/a.dat");
    Write("twice.sk3", twice);
}

void DesktopEntrySeeds()
{
    Write("odwijacz.desktop", "[Desktop Entry]\nType=Application\nName=Odwijacz\n"
                              "Exec=\"/opt/moje programy/odwijacz\" %f\nIcon=odwijacz\nTerminal=false\n"
                              "NoDisplay=true\nMimeType=application/x-sakwator-sk0;\n");
    Write("wine.desktop", "# comment\r\n[Desktop Entry]\r\nName[pl]=Wine\r\nName=Wine Windows Program Loader\r\n"
                          "Exec=env WINEPREFIX=\"$HOME/.wine\" wine start /unix %U\r\nIcon=wine\r\n"
                          "[Desktop Action Edit]\r\nExec=other %F\r\n");
    // Two levels of escapes meet here: the seven characters \\\\\\\" of the literal that follow
    // the a, with their quote, reach the file as three backslashes and a quote, which the entry's
    // reader then has to undo.
    Write("codes.desktop", "[Desktop Entry]\nExec = \"a\\\\\\\"b\" %i %c %k %% %d %n x%fy \"%f\" \\s\\t\\n\\r\\\\\\q\n"
                           "Name=Za\\sż\\nółć\nIcon=/i/c.png\nHidden=true\n");
    // Has a header without its bracket, Exec given more than once, a quote left open, and a last
    // line that ends in a lone backslash without a line end.
    Write("odd.desktop", "[Desktop Entry\nExec=ignored\n[Desktop Entry]\n=x\nExec\nExec=\"unterminated %f\n"
                         "Exec=last wins\\");
}

// Program files: small ELF files of both classes and byte orders, a script.
void TerminalProgramSeeds()
{
    for (bool is64 : {false, true})
        for (bool big : {false, true}) {
            sktest::ElfWriter elf(is64, big);
            // Two classes by two byte orders give four names, such as elf64le for a 64-bit file
            // with the low byte first, each with three variants.
            const std::string name = std::string(is64 ? "elf64" : "elf32") + (big ? "be" : "le");
            Write(name + "-terminal", elf.Build({"libc.so.6", "libncursesw.so.6"}));
            Write(name + "-gui", elf.Build({"libQt6Gui.so.6", "libX11.so.6"}));
            Write(name + "-static", elf.Build({}, false));
        }
    Write("script", "#!/bin/sh\nexec vi \"$@\"\n");
}

// Program files of a set, the first byte choosing the name (PROG.EXE,
// gra.com, START.BAT, prog, readme.txt): NE and DOS programs, a PE header,
// a .COM program, a batch file, ELF, a script.
void ProgramKindSeeds()
{
    sktest::NeProgram program;
    program.icons = {sktest::IconOf(1, 1)};
    program.groups = {{sktest::MakeIconEntry(1)}};
    // Adding a char to a std::string puts the choosing byte in front. The plain literals below are
    // wrapped in std::string for this: a char plus a bare literal would only move the pointer.
    Write("ne", '\0' + sktest::BuildNeProgram(program));
    Write("dos", '\0' + sktest::DosProgram());
    // 2 + 0x3A bytes reach 0x3C, where the four offset bytes give 0x80; the next line fills up to
    // 0x80 and puts the PE header there. The explicit lengths 4 and 6 are needed because a literal
    // with zero bytes would otherwise end at the first one.
    std::string pe = std::string("MZ") + std::string(0x3A, '\0') + std::string("\x80\0\0\0", 4);
    pe += std::string(0x80 - pe.size(), '\0') + std::string("PE\0\0\x4C\x01", 6);
    Write("pe", '\0' + pe);
    // The offset reads 0x7FFFFFFF, far past the end of these 64 bytes.
    Write("mz-far", '\0' + std::string("MZ") + std::string(0x3A, '\0') + "\xFF\xFF\xFF\x7F");
    Write("com", '\1' + std::string("\xB4\x09\xBA\x0B\x01\xCD\x21\xB4\x4C\xCD\x21Sakwator$"));
    Write("bat", '\2' + std::string("@ECHO OFF\r\nGRA.COM\r\n"));
    Write("elf", '\1' + sktest::ElfWriter(true, false).Build({"libc.so.6"}));
    Write("script", '\3' + std::string("#!/bin/sh\nexec gra\n"));
}

} // namespace

int main(int argc, char** argv)
{
    const std::map<std::string, std::function<void()>> targets = {
        {"mark_fuzz", [] { fuzzseeds::MarkSeeds(g_dir); }},
        {"arj_headers_fuzz", [] { fuzzseeds::ArjSeeds(g_dir); }},
        {"builder_descriptor_fuzz", DescriptorSeeds},
        {"collect_icons_fuzz", IconSeeds},
        {"descriptor_fuzz", DescriptorSeeds},
        {"profile_fuzz", ProfileSeeds},
        {"runner_message_fuzz", RunnerMessageSeeds},
        {"list_file_fuzz", ListFileSeeds},
        {"zip_entries_fuzz", ZipSeeds},
        {"pkzip_archive_fuzz", PkzipArchiveSeeds},
        {"desktop_entry_fuzz", DesktopEntrySeeds},
        {"terminal_program_fuzz", TerminalProgramSeeds},
        {"program_kind_fuzz", ProgramKindSeeds},
    };
    // A wrong number of arguments takes the same way as an unknown target: usage text and status
    // 2, before a folder is made.
    const auto target = argc == 3 ? targets.find(argv[1]) : targets.end();
    if (target == targets.end()) {
        std::fprintf(stderr, "fuzz_seeds TARGET FOLDER\n");
        return 2;
    }
    g_dir = argv[2];
    fs::create_directories(g_dir);
    target->second();
    return 0;
}
