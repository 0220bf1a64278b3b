// Sets whose program is a DOS or Windows program: it runs in DOSBox (or
// Wine) through the whole cycle with the real arj, or, with no emulator to
// run it, the set stays packed.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTimer>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "archive_fixture.h"
#include "platform/core/association.h"
#include "platform/core/executables.h"
#include "platform/core/files.h"
#include "platform/qt/messagebox.h"
#include "platform/core/program_kind.h"
#include "runner/runner_main.h"
#include "runner/runner_window.h"
#include "runner/messages.h"
#include "runner/start_error.h"
#include "support/dos_program.h"
#include "support/message_boxes.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

using Box = sktest::ShownBox;

// A DOS header whose e_lfanew names nothing: a DOS program named .exe.
const std::string kDosExe = std::string("MZ") + std::string(0x3E, '\0');

// Makes a set named GRA in a temporary directory and runs the runner on it inside the test's own
// process, where the message box hook and changed environment variables reach it. The current
// directory is shared with that run too, so it is saved before each test and put back after it.
class ForeignProgramRunTest : public testing::Test {
protected:
    void SetUp() override { cwd_ = GetCurrentDir(); }
    void TearDown() override { SetCurrentDir(cwd_); }

    // lib/ never changes; log.txt and the programs do.
    void MakeSet(const std::vector<std::pair<std::string, std::string>>& programs)
    {
        sktest::WriteFile(arch() / "lib" / "core.dat", "core\n");
        sktest::WriteFile(arch() / "log.txt", "start\n");
        std::vector<std::string> runFiles;
        for (const auto& [file, bytes] : programs) {
            sktest::WriteFile(arch() / file, bytes);
            runFiles.push_back(file);
        }
        sktest::MakeArchiveSet(arch(), {"GRA", {{"lib", true}}, runFiles});
    }
    // What the run packed into .sk3, unpacked once.
    fs::path Sk3() const
    {
        // The first call fixes what later calls see, so it must come after the run; called
        // earlier, it would keep the contents from before.
        if (!fs::exists(root / "sk3"))
            sktest::ExtractArchive(arch() / "GRA.sk3", root / "sk3");
        return root / "sk3";
    }
    int RunOn(const std::string& descriptor)
    {
        // The first element takes the place of the program's name, as in argv; the descriptor is
        // the only real argument.
        return runner::RunnerMain({"odwijacz", (arch() / descriptor).string()});
    }

    fs::path arch() const { return root / "gra"; }
    std::string archDir() const { return arch().string(); }

    sktest::TempDir root;
    sktest::MessageBoxRecorder recorder_{&SetMessageBoxHook};
    // Refers to the recorder's own list, so it is declared after the recorder, and clearing it
    // clears what was recorded.
    std::vector<Box>& boxes = recorder_.shown;

private:
    std::string cwd_;
};

// DOSBox without a screen or sound, its settings in a home of the test's own.
class DosBoxRunTest : public ForeignProgramRunTest {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so the base set-up is left out and the test body does not
        // run.
        if (sktest::DosBoxOnPath().empty())
            GTEST_SKIP() << sktest::kNoDosBox;
        ForeignProgramRunTest::SetUp();
    }
    sktest::TempDir home;
    // Needs home to exist already, hence the order of the members. They are destroyed in reverse,
    // so HOME gets its old value back before the directory object goes.
    sktest::ScopedEnv homeVar{"HOME", home.str().c_str()};
    sktest::ScopedEnv video{"SDL_VIDEODRIVER", "dummy"};
    sktest::ScopedEnv audio{"SDL_AUDIODRIVER", "dummy"};
};

// The DOS name LOG.TXT meets log.txt of the set, because DOSBox looks names up without regard to
// case.
const std::string kDosProgram = sktest::DosComProgram().Append("LOG.TXT", "dos\r\n").Bytes();

} // namespace

TEST(NoEmulatorText, NamesThePackageOfTheKind)
{
    const std::string lead =
        "Nie mogę uruchomić pliku /gry/PROG.EXE\r\n- plik nie jest skojarzony z żadnym programem.\r\n";
    EXPECT_EQ(runner::NoEmulatorText("/gry/PROG.EXE", ProgramKind::Dos),
              lead + "To program DOS, który działa tu w programie DOSBox: zainstaluj pakiet dosbox.");
    EXPECT_EQ(runner::NoEmulatorText("/gry/PROG.EXE", ProgramKind::Windows),
              lead + "To program Windows, który działa tu w programie Wine: zainstaluj pakiet wine.");
    EXPECT_EQ(runner::NoEmulatorText("/gry/PROG.EXE", ProgramKind::DosOrWindows),
              lead + "To program DOS lub Windows, który działa tu w programie DOSBox lub Wine: "
                     "zainstaluj pakiet dosbox lub wine.");

    // A failed start names the package only where the file is such a program and nothing runs it.
    sktest::TempDir dir;
    const std::string dos = (dir / "gra.com").string();
    const std::string windows = (dir / "prog.exe").string();
    const std::string text = (dir / "notes.txt").string();
    sktest::WriteFile(dos, "\xB4\x4C\xCD\x21");
    // The header field at 0x3C holds the offset of the PE signature: 2 letters and 0x3A zeros make
    // 0x3C bytes, the next four give 0x40, and the signature starts right there. The length 8 is
    // passed because the literal holds zeros, which would otherwise end it early.
    sktest::WriteFile(windows, std::string("MZ") + std::string(0x3A, '\0') + std::string("\x40\0\0\0PE\0\0", 8));
    sktest::WriteFile(text, "tekst\n");
    EXPECT_EQ(runner::ProgramStartErrorText(dos, SE_ERR_NOASSOC), runner::NoEmulatorText(dos, ProgramKind::Dos));
    EXPECT_EQ(runner::ProgramStartErrorText(windows, SE_ERR_NOASSOC),
              runner::NoEmulatorText(windows, ProgramKind::Windows));
    // The same error on a plain text file gives the general text, and so does another error on the
    // DOS file below: both the kind and the error code decide.
    EXPECT_EQ(runner::ProgramStartErrorText(text, SE_ERR_NOASSOC),
              runner::StartErrorText(runner::kProgramStartLead + text, SE_ERR_NOASSOC));
    EXPECT_EQ(runner::ProgramStartErrorText(dos, SE_ERR_FNF),
              runner::StartErrorText(runner::kProgramStartLead + dos, SE_ERR_FNF));
}

// One set with three programs is opened three times, once through each descriptor. Each run must
// show exactly one box and leave the names in the directory and the bytes of both archives as they
// were.
TEST_F(ForeignProgramRunTest, WithNoEmulatorTheKindAndItsPackageAreNamedAndNothingIsUnpacked)
{
    MakeSet({{"bin/gra.com", kDosProgram}, {"prog.exe", kDosExe}, {"start.bat", "@echo off\r\n"}});
    const std::vector<std::string> set = sktest::NamesIn(arch());
    const std::string sk2 = sktest::ReadFile(arch() / "GRA.sk2");
    const std::string sk3 = sktest::ReadFile(arch() / "GRA.sk3");
    // Neither dosbox nor wine, nor the desktop's tools to find an association.
    sktest::TempDir nothing;
    // PATH is emptied of tools only after the set is made, since packing it needs arj.
    sktest::ScopedEnv path("PATH", nothing.str().c_str());
    const std::pair<const char*, ProgramKind> cases[] = {
        {"bin/gra.com", ProgramKind::Dos}, {"prog.exe", ProgramKind::DosOrWindows}, {"start.bat", ProgramKind::Dos}};
    for (const auto& [program, kind] : cases) {
        boxes.clear();
        // The descriptor takes the program's name without folder and extension: bin/gra.com gives
        // gra.sk0.
        const std::string descriptor = fs::path(program).stem().string() + ".sk0";
        EXPECT_EQ(RunOn(descriptor), 0) << program;
        EXPECT_EQ(boxes, (std::vector<Box>{{runner::NoEmulatorText(archDir() + "/" + program, kind) +
                                                "\r\nArchiwum nie zostało rozpakowane.",
                                            "Odwijacz", MB_OK | MB_ICONEXCLAMATION}}));
        EXPECT_EQ(sktest::NamesIn(arch()), set);
        EXPECT_EQ(sktest::ReadFile(arch() / "GRA.sk2"), sk2);
        EXPECT_EQ(sktest::ReadFile(arch() / "GRA.sk3"), sk3);
    }
}

TEST_F(ForeignProgramRunTest, AnExeThatTurnsOutDosWithOnlyWineAtHandFailsToStartAndTheRunGoesOn)
{
    MakeSet({{"prog.exe", kDosExe}});
    const std::vector<std::string> set = sktest::NamesIn(arch());
    // wine (a stand-in that notes being run) and arj, nothing else.
    sktest::TempDir bin;
    sktest::WriteFile(bin / "wine", "#!/bin/sh\ntouch " + (root / "wine-ran").string() + "\n");
    fs::permissions(bin / "wine", fs::perms::owner_all);
    // FindOnPath has to run before PATH is replaced below, while the real arj can still be found.
    fs::create_symlink(FindOnPath("arj"), bin / "arj");
    sktest::ScopedEnv path("PATH", bin.str().c_str());

    EXPECT_EQ(RunOn("prog.sk0"), 0);
    ASSERT_EQ(boxes.size(), 1u);
    // rfind from position 0 only tests the beginning, so whatever follows this text in the box is
    // left open.
    EXPECT_EQ(boxes[0].text.rfind("Nie mogę uruchomić pliku " + archDir() +
                                      "/prog.exe\r\n- plik nie jest skojarzony z żadnym programem.",
                                  0),
              0u)
        << boxes[0].text;
    EXPECT_EQ(boxes[0].caption, "Błąd");
    // The script would have made this file, so its absence shows that wine was not tried on a DOS
    // program.
    EXPECT_FALSE(fs::exists(root / "wine-ran"));
    EXPECT_EQ(sktest::NamesIn(arch()), set);
}

// Proves that the runner does not take a waiting program for an ended one. The program stops
// between its two writes until the test makes the file GO, and the test makes it only after the
// runner has looked twice in the meantime.
TEST_F(DosBoxRunTest, TheRunnerWaitsForDosBoxAndPacksWhatTheProgramWrote)
{
    // The program writes, waits for the word GO of the test, writes again.
    MakeSet(
        {{"bin/gra.com",
          sktest::DosComProgram().Append("LOG.TXT", "one\r\n").WaitFor("GO").Append("LOG.TXT", "two\r\n").Bytes()}});
    const std::vector<std::string> set = sktest::NamesIn(arch());
    // Once the program has written, two end checks look while it waits; then GO.
    std::optional<unsigned> since;
    bool wentOn = false;
    QTimer poll;
    // RunOn does not return until the run is over, so the test acts from a timer served by the
    // event loop during the run.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The count is taken once, when the first line is on disk after the set's own "start".
        if (!since && sktest::ReadFile(arch() / "log.txt") == "start\none\r\n")
            since = runner::EndChecksLooked();
        // With a count of 7 at the first write, GO is made when it reaches 9. The unsigned
        // difference stays right even if the counter wraps, and wentOn keeps GO from being written
        // again.
        if (since && !wentOn && runner::EndChecksLooked() - *since >= 2) {
            wentOn = true;
            sktest::WriteFile(arch() / "GO", "");
        }
    });
    poll.start(20);

    EXPECT_EQ(RunOn("gra.sk0"), 0);
    EXPECT_TRUE(wentOn);
    EXPECT_EQ(boxes, std::vector<Box>{});
    EXPECT_EQ(sktest::NamesIn(arch()), set);
    // lib is missing here because it is on the never-changing list and is packed into the other
    // archive.
    EXPECT_EQ(sktest::NamesIn(Sk3()), (std::vector<std::string>{"bin", "log.txt"}));
    // The line "two" gets into the archive only if packing waited for the program's real end.
    EXPECT_EQ(sktest::ReadFile(Sk3() / "log.txt"), "start\none\r\ntwo\r\n");
}

// Here the runner is a process of its own, so the box recorder does not see it and the outcome is
// read from its exit code and the files. It inherits HOME and the SDL settings of the fixture.
TEST_F(DosBoxRunTest, TheRunnerProgramRunsTheSetInDosBoxFromAnotherFolder)
{
    MakeSet({{"GRA.COM", kDosProgram}});
    const std::vector<std::string> set = sktest::NamesIn(arch());
    sktest::TempDir elsewhere;
    QProcess runner;
    runner.setWorkingDirectory(QString::fromStdString(elsewhere.str()));
    runner.setProcessChannelMode(QProcess::ForwardedChannels);
    runner.start(SK_BIN_DIR "/odwijacz", {QString::fromStdString((arch() / "GRA.sk0").string())});
    // Waits at most 60000 ms, one minute; a runner stuck longer, for instance on a box nobody
    // answers, fails the test.
    ASSERT_TRUE(runner.waitForFinished(60000));
    EXPECT_EQ(runner.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(runner.exitCode(), 0);
    EXPECT_EQ(sktest::NamesIn(arch()), set);
    EXPECT_EQ(sktest::ReadFile(Sk3() / "log.txt"), "start\ndos\r\n");
    // Nothing may be left in the folder the runner was started from: the work belongs in the set's
    // directory.
    EXPECT_EQ(sktest::NamesIn(elsewhere.path()), std::vector<std::string>{});
}
