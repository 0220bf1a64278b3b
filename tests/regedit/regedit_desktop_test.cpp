// sakwator-regedit run as the installation runs it, against the real
// shared-mime-info, desktop-file-utils and xdg-utils.
#include "regedit/desktop_fixture.h"

#include "builder/dialogs/install_script.h"
#include "regedit/desktop_files.h"
#include "regedit/registry_script.h"
#include "platform/core/association.h"
#include "platform/core/process.h"
#include "support/arj.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const std::string kRegedit = SK_BIN_DIR "/sakwator-regedit";

// The XDG folders outlive a single test, whereas dir is new for each. TearDown therefore removes
// what a registration leaves in them; otherwise the tests that expect an empty data folder would
// depend on the order in which they run.
class RegeditDesktopTest : public testing::Test {
protected:
    void SetUp() override
    {
        sktest::UseGenericDesktop();
        data = std::getenv("XDG_DATA_HOME");
        config = std::getenv("XDG_CONFIG_HOME");
        programs = dir / "moje programy"; // a blank, for the quoting
        fs::create_directories(programs);
        sktest::WriteRecordingProgram(programs / "odwijacz", dir / "runner.log");
        sktest::WriteRecordingProgram(programs / "sakwator", dir / "builder.log");
    }
    void TearDown() override
    {
        fs::remove_all(data / "mime");
        fs::remove_all(data / "applications");
        fs::remove(config / "mimeapps.list");
    }

    // The program runs in programs, so a script is given by its bare name and messages show that
    // name. The result is the exit status: these tests expect 0 for success, 1 for lines not
    // understood, 2 for no usable script and 3 for a failed tool.
    int Import(const std::string& script, std::string* output)
    {
        return sktest::RunIn(programs.string(), kRegedit, {"/s", script}, output);
    }

    // Every file below root with its content.
    static std::map<std::string, std::string> Contents(const fs::path& root)
    {
        // Comparing two of these maps finds added, lost and altered files at once, the generated
        // databases included.
        std::map<std::string, std::string> contents;
        for (const std::string& file : sktest::FilesBelow(root))
            contents[file] = sktest::ReadFile(root / file);
        return contents;
    }

    sktest::TempDir dir;
    fs::path data, config, programs;
};

TEST_F(RegeditDesktopTest, TheInstallationScriptMakesTheAssociations)
{
    ASSERT_TRUE(builder::WriteRegistryScript(programs.string(), programs.string()));
    // Listed after the script is written, so that what is new later comes from the import alone.
    const std::vector<std::string> before = sktest::FilesBelow(sktest::TestRoot());
    std::string output;
    ASSERT_EQ(Import("sakwator.reg", &output), 0) << output;
    EXPECT_EQ(output, "");

    // Nothing changed but below the data folder and the defaults' list.
    const std::vector<std::string> after = sktest::FilesBelow(sktest::TestRoot());
    const std::set<std::string> old(before.begin(), before.end());
    for (const std::string& file : after) {
        if (!old.count(file)) {
            EXPECT_TRUE(file.rfind("XDG_DATA_HOME/", 0) == 0 || file == "XDG_CONFIG_HOME/mimeapps.list") << file;
        }
    }

    for (const char* id : {"odwijacz.desktop", "sakwator.desktop"}) {
        std::string report;
        // The report must be empty as well as the status 0, because the validator can print
        // warnings and still succeed.
        EXPECT_EQ(sktest::RunIn(".", "desktop-file-validate", {(data / "applications" / id).string()}, &report), 0);
        EXPECT_EQ(report, "") << id;
    }

    // TEST.SK0 checks that the lower-case glob also matches an upper-case name.
    for (const char* name : {"x.sk0", "TEST.SK0", "x.sk1", "x.sk2", "x.sk3"})
        sktest::WriteFile(dir / name, "x\n");
    EXPECT_EQ(sktest::QueryFileType((dir / "x.sk0").string()), "application/x-sakwator-sk0");
    EXPECT_EQ(sktest::QueryFileType((dir / "TEST.SK0").string()), "application/x-sakwator-sk0");
    // The system gives *.sk1 to another type as well; the script's glob weighs
    // more, which the desktops' own lookup (GIO) honours. xdg-mime's generic
    // lookup (File::MimeInfo) ignores weights and keeps the system's type.
    EXPECT_EQ(sktest::GioFileType((dir / "x.sk1").string()), "application/x-sakwator-sk1");
    EXPECT_EQ(sktest::QueryFileType((dir / "x.sk2").string()), "application/x-sakwator-sk2");
    EXPECT_EQ(sktest::QueryFileType((dir / "x.sk3").string()), "application/x-sakwator-sk3");
    EXPECT_EQ(sktest::QueryDefault("application/x-sakwator-sk0"), "odwijacz.desktop");
    for (const char* type : {"application/x-sakwator-sk1", "application/x-sakwator-sk2", "application/x-sakwator-sk3"})
        EXPECT_EQ(sktest::QueryDefault(type), "sakwator.desktop") << type;
    // The path is quoted because of the blank in "moje programy". The runner's entry passes the
    // file as %f, while the builder's takes none.
    EXPECT_EQ(sktest::UserDesktopEntryExec("odwijacz.desktop"), "\"" + programs.string() + "/odwijacz\" %f");
    EXPECT_EQ(sktest::UserDesktopEntryExec("sakwator.desktop"), "\"" + programs.string() + "/sakwator\"");

    // Opening a descriptor starts the runner with the descriptor's path.
    const std::string descriptor = (dir / "x.sk0").string();
    const platform::AssociatedCommand command = platform::AssociatedProgram(descriptor);
    EXPECT_EQ(command.error, 0);
    // The quotes are gone and %f has become the descriptor, so the path with a blank is still one
    // argument.
    EXPECT_EQ(command.argv, (std::vector<std::string>{(programs / "odwijacz").string(), descriptor}));
    const platform::Instance runner = platform::ShellExecute(descriptor, "", dir.str(), platform::SW_SHOW);
    // The wait below needs a valid instance, and a value under 32 is not taken as one.
    ASSERT_GE(runner, 32u);
    QElapsedTimer clock;
    clock.start();
    // The log is read once the runner has ended, so its line is complete. A runner that hangs is
    // given up after 10 seconds.
    while (platform::GetModuleUsage(runner) != 0 && clock.elapsed() < 10000)
        QThread::msleep(20);
    // The folder handed to ShellExecute is the runner's working directory, and 1 is its argument
    // count.
    EXPECT_EQ(sktest::ReadFile(dir / "runner.log"), dir.str() + "|1|" + descriptor + "\n");
}

TEST_F(RegeditDesktopTest, LinesNotUnderstoodChangeNothing)
{
    // The head is three lines long, which puts the tested line at 4. Its own .SK0 line is valid,
    // yet it must not be registered either: one bad line stops the whole import.
    const std::string head = "REGEDIT\r\n\r\nHKEY_CLASSES_ROOT\\.SK0 = Odwijacz\r\n";
    struct Case {
        std::string line, told;
    } cases[] = {
        {"HKEY_CLASSES_ROOT\\Odwijacz\\DefaultIcon = /d/odwijacz.ico", "zly.reg:4: niezrozumiały wiersz: "},
        {"HKEY_CLASSES_ROOT\\.S" + std::string(3000, 'K') + " = Odwijacz",
         "zly.reg:4: rozszerzenie dłuższe niż 116 znaków: "},
        {"HKEY_CLASSES_ROOT\\Odwijacz\\shell\\open\\command = --help %1",
         "zly.reg:4: nazwa programu zaczyna się od \"-\": "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        sktest::WriteFile(programs / "zly.reg", head + c.line + "\r\n");
        std::string output;
        EXPECT_EQ(Import("zly.reg", &output), 1);
        // The line is repeated in full after the reason, even the one with 3001 characters of
        // extension.
        EXPECT_EQ(output, c.told + c.line + "\n");
        EXPECT_TRUE(sktest::FilesBelow(data).empty());
        EXPECT_FALSE(fs::exists(config / "mimeapps.list"));
    }
}

// The longest extension and program name that the script takes are ones
// that the tools and the desktop's own lookup take.
TEST_F(RegeditDesktopTest, TheLongestNamesWork)
{
    const std::string extension(regedit::kMaxExtension, 'e');
    const std::string name(regedit::kMaxProgramName, 'p');
    sktest::WriteRecordingProgram(programs / name, dir / "long.log");
    // The program path holds a blank and stands unquoted in the script. Only the closing %1 is
    // parted from it, as the argument list checked at the end shows.
    sktest::WriteFile(programs / "dlugi.reg", "REGEDIT\r\nHKEY_CLASSES_ROOT\\." + extension +
                                                  " = Dlugi\r\nHKEY_CLASSES_ROOT\\Dlugi\\shell\\open\\command = " +
                                                  (programs / name).string() + " %1\r\n");
    std::string output;
    ASSERT_EQ(Import("dlugi.reg", &output), 0) << output;
    const fs::path file = dir / ("x." + extension);
    sktest::WriteFile(file, "x\n");
    const std::string type = "application/x-sakwator-" + extension;
    EXPECT_EQ(sktest::QueryFileType(file.string()), type);
    EXPECT_EQ(sktest::GioFileType(file.string()), type);
    // The entry is named after the program, so the suffix .desktop adds 8 bytes to the longest
    // name: 243 + 8 = 251, within the 255 that a file name may have on common Linux file systems.
    EXPECT_EQ(sktest::QueryDefault(type), name + ".desktop");
    EXPECT_EQ(platform::AssociatedProgram(file.string()).argv,
              (std::vector<std::string>{(programs / name).string(), file.string()}));
}

// Types without an open command need no desktop entry, nor a folder for one.
TEST_F(RegeditDesktopTest, TypesWithoutAProgramAreRegistered)
{
    // Without this check a folder left from another test would hide whether the import can do
    // without one.
    ASSERT_FALSE(fs::exists(data / "applications"));
    sktest::WriteFile(programs / "bez.reg",
                      "REGEDIT\r\nHKEY_CLASSES_ROOT\\.SK7 = Bez\r\nHKEY_CLASSES_ROOT\\Bez = bez programu\r\n");
    std::string output;
    ASSERT_EQ(Import("bez.reg", &output), 0) << output;
    sktest::WriteFile(dir / "x.sk7", "x\n");
    EXPECT_EQ(sktest::QueryFileType((dir / "x.sk7").string()), "application/x-sakwator-sk7");
}

// A registration that fails in any of its tools leaves the one made before:
// its files, and the databases made from them again.
TEST_F(RegeditDesktopTest, AFailedRegistrationLeavesTheEarlierOne)
{
    ASSERT_TRUE(builder::WriteRegistryScript(programs.string(), programs.string()));
    ASSERT_EQ(Import("sakwator.reg", nullptr), 0);
    // Taken after a successful import, this is the state that both failures below have to restore
    // byte for byte.
    const std::map<std::string, std::string> before = Contents(data);
    sktest::WriteFile(dir / "x.sk0", "x\n");
    sktest::WriteFile(dir / "x.sk7", "x\n");
    ASSERT_EQ(sktest::QueryFileType((dir / "x.sk0").string()), "application/x-sakwator-sk0");
    // The system may or may not know *.sk7, so its answer is kept for comparison instead of being
    // assumed.
    const std::string sk7Before = sktest::QueryFileType((dir / "x.sk7").string());

    // update-mime-database fails on a type whose file name outgrows a file
    // name (the reader refuses such extensions; the registration does not).
    std::ostringstream err;
    regedit::FileType tooLong{std::string(3000, 'k'), "Dlugi", "", "", false};
    EXPECT_FALSE(regedit::RegisterTypes({tooLong}, data.string(), err));
    EXPECT_NE(err.str().find("Program update-mime-database zakończył się błędem"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("Przywrócono poprzednie typy plików"), std::string::npos) << err.str();
    EXPECT_EQ(Contents(data), before);
    // Run after the comparison, so that it cannot mend the files first. Its success shows that no
    // package is left behind that the tool rejects.
    EXPECT_EQ(sktest::RunIn(".", "update-mime-database", {(data / "mime").string()}), 0);

    // update-desktop-database fails after update-mime-database took the new
    // package: the old package goes back and the MIME database is made again.
    fs::rename(data / "applications" / "mimeinfo.cache", data / "applications" / "mimeinfo.cache.kept");
    // A directory in the place of the cache file keeps update-desktop-database from writing its
    // cache, while update-mime-database, which works in another folder, still succeeds.
    fs::create_directory(data / "applications" / "mimeinfo.cache");
    sktest::WriteFile(programs / "nowy.reg", "REGEDIT\r\nHKEY_CLASSES_ROOT\\.SK7 = Nowy\r\n"
                                             "HKEY_CLASSES_ROOT\\Nowy\\shell\\open\\command = /opt/nowy/sakwator\r\n");
    std::string output;
    // Status 3 tells a failed tool from a script with bad lines, which gives 1.
    EXPECT_EQ(Import("nowy.reg", &output), 3);
    EXPECT_NE(output.find("Program update-desktop-database zakończył się błędem"), std::string::npos) << output;
    // The obstacle goes and the kept cache returns before the comparison, since Contents would
    // otherwise see the cache under its .kept name.
    fs::remove(data / "applications" / "mimeinfo.cache");
    fs::rename(data / "applications" / "mimeinfo.cache.kept", data / "applications" / "mimeinfo.cache");
    EXPECT_EQ(Contents(data), before);
    EXPECT_EQ(sktest::QueryFileType((dir / "x.sk0").string()), "application/x-sakwator-sk0");
    // .SK7 was in the package that had to be withdrawn, so its earlier answer proves that the MIME
    // database was made again without it.
    EXPECT_EQ(sktest::QueryFileType((dir / "x.sk7").string()), sk7Before);
    EXPECT_EQ(sktest::QueryDefault("application/x-sakwator-sk1"), "sakwator.desktop");
}

TEST_F(RegeditDesktopTest, NoScriptIsNoImport)
{
    sktest::WriteFile(programs / "inny.reg", "REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\.sk0]\r\n");
    // In order: a script that does not exist, no script name, no arguments at all, a script with
    // another header, and two names in place of one. Each must give status 2 and some message.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"/s", "brak.reg"}, {"/s"}, {}, {"/s", "inny.reg"}, {"/s", "a.reg", "b.reg"}}) {
        // back() may not be called on the empty argument list.
        SCOPED_TRACE(args.empty() ? "" : args.back());
        std::string output;
        EXPECT_EQ(sktest::RunIn(programs.string(), kRegedit, args, &output), 2);
        EXPECT_NE(output, "");
    }
    EXPECT_TRUE(sktest::FilesBelow(data).empty());
}

} // namespace
