// sakwator-regedit run as the installation runs it, against the real
// shared-mime-info, desktop-file-utils and xdg-utils.
#include "regedit/desktop_fixture.h"

#include "builder/dialogs/install_script.h"
#include "platform/association.h"
#include "platform/process.h"
#include "support/arj.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <cstdlib>
#include <set>

namespace fs = std::filesystem;

namespace {

const std::string kRegedit = SK_BIN_DIR "/sakwator-regedit";

class RegeditDesktopTest : public testing::Test {
protected:
    void SetUp() override
    {
        sktest::UseGenericDesktop();
        data = std::getenv("XDG_DATA_HOME");
        config = std::getenv("XDG_CONFIG_HOME");
        programs = dir / "moje programy";  // a blank, for the quoting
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

    int Import(const std::string& script, std::string* output)
    {
        return sktest::RunIn(programs.string(), kRegedit, {"/s", script}, output);
    }

    sktest::TempDir dir;
    fs::path data, config, programs;
};

TEST_F(RegeditDesktopTest, TheInstallationScriptMakesTheAssociations)
{
    ASSERT_TRUE(builder::WriteRegistryScript(programs.string(), programs.string()));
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
        EXPECT_EQ(sktest::RunIn(".", "desktop-file-validate", {(data / "applications" / id).string()}, &report), 0);
        EXPECT_EQ(report, "") << id;
    }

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
    EXPECT_EQ(sktest::UserDesktopEntryExec("odwijacz.desktop"), "\"" + programs.string() + "/odwijacz\" %f");
    EXPECT_EQ(sktest::UserDesktopEntryExec("sakwator.desktop"), "\"" + programs.string() + "/sakwator\"");

    // Opening a descriptor starts the runner with the descriptor's path.
    const std::string descriptor = (dir / "x.sk0").string();
    const platform::AssociatedCommand command = platform::AssociatedProgram(descriptor);
    EXPECT_EQ(command.error, 0);
    EXPECT_EQ(command.argv, (std::vector<std::string>{(programs / "odwijacz").string(), descriptor}));
    const platform::Instance runner = platform::ShellExecute(descriptor, "", dir.str(), platform::SW_SHOW);
    ASSERT_GE(runner, 32u);
    QElapsedTimer clock;
    clock.start();
    while (platform::GetModuleUsage(runner) != 0 && clock.elapsed() < 10000)
        QThread::msleep(20);
    EXPECT_EQ(sktest::ReadFile(dir / "runner.log"), dir.str() + "|1|" + descriptor + "\n");
}

TEST_F(RegeditDesktopTest, LinesNotUnderstoodChangeNothing)
{
    sktest::WriteFile(programs / "zly.reg",
                      "REGEDIT\r\n\r\nHKEY_CLASSES_ROOT\\.SK0 = Odwijacz\r\n"
                      "HKEY_CLASSES_ROOT\\Odwijacz\\DefaultIcon = /d/odwijacz.ico\r\n");
    std::string output;
    EXPECT_EQ(Import("zly.reg", &output), 1);
    EXPECT_NE(output.find("zly.reg:4:"), std::string::npos) << output;
    EXPECT_TRUE(sktest::FilesBelow(data).empty());
    EXPECT_FALSE(fs::exists(config / "mimeapps.list"));
}

TEST_F(RegeditDesktopTest, NoScriptIsNoImport)
{
    sktest::WriteFile(programs / "inny.reg", "REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\.sk0]\r\n");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"/s", "brak.reg"}, {"/s"}, {}, {"/s", "inny.reg"}, {"/s", "a.reg", "b.reg"}}) {
        SCOPED_TRACE(args.empty() ? "" : args.back());
        std::string output;
        EXPECT_EQ(sktest::RunIn(programs.string(), kRegedit, args, &output), 2);
        EXPECT_NE(output, "");
    }
    EXPECT_TRUE(sktest::FilesBelow(data).empty());
}

} // namespace
