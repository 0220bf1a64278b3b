// Whole runs of the runner in this process, with its message boxes answered
// here and the real arj as packer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <sstream>
#include <tuple>
#include <unistd.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <grp.h>

#include "archive_fixture.h"
#include "end_checks.h"
#include "builder/archive/archive_set.h"
#include "builder/shell/settings.h"
#include "set/arj_steps.h"
#include "platform/core/files.h"
#include "platform/qt/messagebox.h"
#include "platform/core/runner_windows.h"
#include "runner/run_mark.h"
#include "runner/runner_main.h"
#include "runner/runner_window.h"
#include "support/arj.h"
#include "support/held_process.h"
#include "support/scoped_env.h"
#include "support/standard_input.h"
#include "support/message_boxes.h"
#include "support/painted_texts.h"
#include "support/stand_in_packer.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

using Box = sktest::ShownBox;

// A box that asks and has no answer queued is a fault of the test.
int UnexpectedQuestion(const Box& box)
{
    if ((box.type & MB_TYPEMASK) != MB_OK)
        ADD_FAILURE() << "unexpected question: " << box.text;
    return (box.type & MB_TYPEMASK) == MB_OK ? IDOK : IDNO;
}

const std::string kQuitQuestion =
    "Czy na pewno chcesz zakończyć\r\npracę programu Odwijacz ?\r\nUwaga !   Nie wszystkie\r\n"
    "pliki archiwum zostały zamknięte";
const std::string kDeleteQuestion = "Czy chcesz skasować rozpakowne pliki\r\nz archiwum Odwijacz ?";

class RunnerMainTest : public testing::Test {
protected:
    void SetUp() override
    {
        cwd_ = GetCurrentDir();
        sktest::WriteFile(flags / "hold", "");
        // The stand-ins are packers of the user's profiles, so descriptors
        // name them without the question about unknown packers; in sections
        // that the ARJ sets never fall back to.
        sktest::WriteFile(fs::path(std::getenv("XDG_CONFIG_HOME")) / "Sakwator.ini",
                          "[ZIP]\nPlikPakowarki=" + (flags / "stand-in-packer").string() +
                              "\n[RAR]\nPlikPakowarki=" + (flags / "slow-packer").string() + "\n");
    }
    void TearDown() override
    {
        SetCurrentDir(cwd_);
        fs::remove(fs::path(std::getenv("XDG_CONFIG_HOME")) / "Sakwator.ini");
        // Programs still waiting end now.
        fs::remove(flags / "hold");
    }

    // lib/ and prog never change, data.txt does; prog is a script.
    void MakeSet(const std::string& progBody, const std::vector<std::string>& runFiles = {"prog"})
    {
        sktest::WriteFile(arch() / "lib" / "core.dat", "core\n");
        sktest::WriteFile(arch() / "data.txt", "start\n");
        sktest::WriteScript(arch() / "prog", progBody);
        sktest::MakeArchiveSet(arch(), {"TEST", {{"lib", true}, {"prog", false}}, runFiles});
    }

    // Sets line `index` (0 based) of a descriptor.
    void SetLine(const std::string& descriptor, std::size_t index, const std::string& text)
    {
        std::istringstream in(sktest::ReadFile(arch() / descriptor));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        lines.at(index) = text;
        std::string bytes;
        for (const std::string& line : lines)
            bytes += line + "\n";
        sktest::WriteFile(arch() / descriptor, bytes);
    }

    int Run(const std::vector<std::string>& args) { return runner::RunnerMain(args); }
    int RunOn(const std::string& descriptor) { return Run({"odwijacz", (arch() / descriptor).string()}); }

    // Closes the runner's window every 200 ms while the runner runs, once
    // the marker file is there; beforeClose sees the window first.
    void CloseRepeatedly(const std::string& marker = "started",
                         std::function<void(runner::OdwijaczWindow&)> beforeClose = {})
    {
        auto* timer = new QTimer(qApp);
        QObject::connect(timer, &QTimer::timeout, [this, marker, beforeClose] {
            if (!fs::exists(flags / marker))
                return;
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->objectName() == "Odwijacz" && widget->isVisible()) {
                    if (auto* window = dynamic_cast<runner::OdwijaczWindow*>(widget); window && beforeClose)
                        beforeClose(*window);
                    widget->close();
                }
        });
        timer->start(200);
        closer_.reset(timer);
    }

    // The texts of a window's labels, in the order they were made.
    static std::vector<std::string> LabelTexts(const QWidget& window)
    {
        std::vector<std::string> texts;
        for (const QLabel* label : window.findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            texts.push_back(label->text().toStdString());
        return texts;
    }

    // Presses "Przerwij" in PRACA once the stand-in holds its run.
    void StopWhenHeld(const sktest::StandInPacker& stand)
    {
        auto* timer = new QTimer(qApp);
        const fs::path held = stand.path().string() + ".held";
        QObject::connect(timer, &QTimer::timeout, [held] {
            if (!fs::exists(held))
                return;
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* stop = widget->findChild<QPushButton*>();
                    stop && widget->objectName() == "PRACA" && widget->isVisible()) {
                    fs::remove(held);
                    // Enter and Esc, even on the button, stop nothing.
                    for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
                        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                        QApplication::sendEvent(stop, &press);
                    }
                    EXPECT_TRUE(stop->isEnabled() && widget->isVisible());
                    EXPECT_EQ(LabelTexts(*widget).at(0), "Pakowarka pracuje... poczekaj chwilkę...");
                    EXPECT_EQ(widget->findChild<QProgressBar*>()->accessibleName().toStdString(), "Postęp pracy");
                    EXPECT_EQ(stop->accessibleDescription().toStdString(), "Przerywa pracę przed jej końcem");
                    stop->click();
                    EXPECT_EQ(LabelTexts(*widget).at(0), "Przerywam pracę... poczekaj chwilkę...");
                    EXPECT_FALSE(stop->isEnabled());
                }
        });
        timer->start(20);
        stopper_.reset(timer);
    }

    fs::path arch() const { return root / "arch"; }
    std::string archDir() const { return arch().string(); }

    sktest::MessageBoxRecorder recorder_{&SetMessageBoxHook, &UnexpectedQuestion};
    std::vector<Box>& boxes = recorder_.shown;
    std::deque<int>& answers = recorder_.answers;
    sktest::TempDir root;
    sktest::TempDir flags;

private:
    std::string cwd_;
    std::unique_ptr<QTimer> closer_;
    std::unique_ptr<QTimer> stopper_;
};

const std::vector<std::string> kSetOnly{"TEST.sk1", "TEST.sk2", "TEST.sk3", "prog.sk0"};
// The files kept after a run, with the mark of the unfinished run (TEST.sk4).
const std::vector<std::string> kUnpacked{"TEST.sk1", "TEST.sk2", "TEST.sk3", "TEST.sk4",
                                         "data.txt", "lib",      "prog",     "prog.sk0"};

std::string KeptTail(const std::string& dir)
{
    return "\r\nRozpakowane pliki nie zostały skasowane:\r\nzostają w katalogu " + dir + ".";
}

std::string RecoveryQuestion(const std::string& dir)
{
    return "W katalogu archiwum TEST\r\n" + dir +
           "\r\nsą pliki, które nie zostały spakowane.\r\n"
           "Czy spakować je najpierw do archiwum ?";
}

bool StartsWith(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}

} // namespace

TEST_F(RunnerMainTest, ProgramThatCannotBeStartedIsReportedThenRepackedAndDeleted)
{
    MakeSet("exit 0\n", {"missing"});
    EXPECT_EQ(RunOn("missing.sk0"), 0);
    EXPECT_EQ(boxes,
              (std::vector<Box>{{"Nie mogę uruchomić pliku " + archDir() + "/missing\r\n- nie mogę odnaleźć pliku.",
                                 "Błąd", MB_OK | MB_ICONEXCLAMATION}}));
    EXPECT_EQ(sktest::NamesIn(arch()), (std::vector<std::string>{"TEST.sk1", "TEST.sk2", "TEST.sk3", "missing.sk0"}));
}

TEST_F(RunnerMainTest, FailedRepackKeepsEveryChangeAndTheNextOpeningPacksItFirst)
{
    sktest::StandInPacker stand(flags.path());
    const std::string archived = "Archiwum TEST nie zostało uaktualnione";
    struct Case {
        std::string packer, mode;
        std::vector<Box> expected; // the boxes of the failed run
        std::string failureStart;  // when set, the last box only starts so
    } cases[] = {
        {"no-such-packer.exe",
         "",
         {{"Wystąpił błąd podczas uruchamiania pakowarki\r\n- nie mogę odnaleźć pliku.", "Błąd", 48},
          {archived + "." + KeptTail(archDir()), "Odwijacz", 48}},
         ""},
        {stand.str(),
         "u:exit1",
         {{archived + " (pakowarka zakończyła pracę z kodem 1)." + KeptTail(archDir()), "Odwijacz", 48}},
         ""},
        {stand.str(),
         "u:exit2",
         {{archived + " (pakowarka zakończyła pracę z kodem 2)." + KeptTail(archDir()), "Odwijacz", 48}},
         ""},
        {stand.str(),
         "u:killed",
         {{archived + " (pakowarka została przerwana sygnałem 9 (SIGKILL))." + KeptTail(archDir()), "Odwijacz", 48}},
         ""},
        // "Przerwij" in PRACA while the re-pack works.
        {stand.str(),
         "u:hold",
         {{archived + " (pakowarka została przerwana przez użytkownika)." + KeptTail(archDir()), "Odwijacz", 48}},
         ""},
        // Exit 0, but the archive cannot be unpacked or lacks the change.
        {stand.str(), "u:half", {}, "Nie udało się rozpakować archiwum TEST.sk3 (program rozpakowujący"},
        {stand.str(),
         "u:list",
         {{"Plik data.txt różni się od swojej kopii w archiwum." + KeptTail(archDir()), "Błąd", 48}},
         ""},
    };
    StopWhenHeld(stand);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.packer + " " + c.mode);
        fs::remove_all(arch());
        boxes.clear();
        stand.SetMode(c.mode);
        MakeSet("echo ran >> data.txt\n");
        SetLine("prog.sk0", 2, c.packer);
        EXPECT_EQ(RunOn("prog.sk0"), 0);
        if (c.failureStart.empty()) {
            EXPECT_EQ(boxes, c.expected);
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_TRUE(StartsWith(boxes[0].text, c.failureStart)) << boxes[0].text;
            EXPECT_EQ(boxes[0].caption, "Błąd");
        }
        EXPECT_EQ(sktest::NamesIn(arch()), kUnpacked);
        EXPECT_EQ(sktest::ReadFile(arch() / "data.txt"), "start\nran\n");
        EXPECT_EQ(sktest::ReadFile(arch() / "lib" / "core.dat"), "core\n");

        // The next opening unpacks nothing over them: it packs them first,
        // proves the set, runs the program on them and ends cleanly.
        boxes.clear();
        SetLine("prog.sk0", 2, "arj");
        answers = {IDYES};
        EXPECT_EQ(RunOn("prog.sk0"), 0);
        EXPECT_EQ(boxes, (std::vector<Box>{{RecoveryQuestion(archDir()), "Odwijacz", MB_YESNO | MB_ICONQUESTION}}));
        EXPECT_EQ(sktest::NamesIn(arch()), kSetOnly);
        fs::remove_all(root / "check");
        sktest::ExtractArchive(arch() / "TEST.sk3", root / "check");
        EXPECT_EQ(sktest::ReadFile(root / "check" / "data.txt"), "start\nran\nran\n");
    }
}

TEST_F(RunnerMainTest, PackerWaitsEndWhileAnotherProcessOfThePackerRuns)
{
    // Another arj of this user, and another run of the stand-in, wait the whole test.
    sktest::TempDir elsewhere;
    std::unique_ptr<sktest::HeldProcess> arj = sktest::StartWaitingArj(elsewhere.str());
    ASSERT_TRUE(arj);
    const sktest::StandInPacker standIn(flags.path());
    standIn.SetMode("exit2");
    sktest::HeldProcess standInRun(standIn.str(), {"u", "OTHER.arj"}, elsewhere.str(), {"SK_STAND_IN_MODE=hold"});
    ASSERT_TRUE(sktest::WaitUntil([&] { return standIn.Holding(); }));
    struct Case {
        std::string packer;
        std::vector<std::string> left;
        std::vector<Box> expected;
    } cases[] = {
        {"arj.exe", kSetOnly, {}},
        {standIn.str(),
         kUnpacked,
         {{"Archiwum TEST nie zostało uaktualnione (pakowarka zakończyła pracę z kodem 2).\r\n"
           "Rozpakowane pliki nie zostały skasowane:\r\nzostają w katalogu " +
               archDir() + ".",
           "Odwijacz", 48}}},
    };
    for (const Case& c : cases) {
        fs::remove_all(arch());
        boxes.clear();
        MakeSet("echo ran >> data.txt\n");
        SetLine("prog.sk0", 2, c.packer);
        EXPECT_EQ(RunOn("prog.sk0"), 0) << c.packer;
        EXPECT_EQ(boxes, c.expected) << c.packer;
        EXPECT_EQ(sktest::NamesIn(arch()), c.left) << c.packer;
    }
    EXPECT_EQ(sktest::ReadFile(arch() / "data.txt"), "start\nran\n");
    EXPECT_TRUE(arj->Running());
    EXPECT_TRUE(standInRun.Running());
}

TEST_F(RunnerMainTest, TopLevelDotNamesThatTheProgramLeavesArePackedAndComeBack)
{
    // An editor's swap file, a desktop's folder settings and a folder of
    // settings, each at the top, where arj hangs when handed them.
    MakeSet("echo ran >> data.txt\necho swap >> .data.txt.swp\necho '[Desktop Entry]' > .directory\n"
            "mkdir -p .cfg/deep\necho poziom >> .cfg/deep/ustawienia\n");
    EXPECT_EQ(RunOn("prog.sk0"), 0);
    EXPECT_EQ(boxes, std::vector<Box>{});
    EXPECT_EQ(sktest::NamesIn(arch()), kSetOnly);

    // The next run finds them unpacked where they were.
    EXPECT_EQ(RunOn("prog.sk0"), 0);
    EXPECT_EQ(boxes, std::vector<Box>{});
    EXPECT_EQ(sktest::NamesIn(arch()), kSetOnly);
    const fs::path check = root / "check";
    fs::create_directories(check);
    fs::copy_file(arch() / "TEST.sk3", check / "TEST.sk3");
    const set::ArjSteps steps("arj", "x -r -y TEST.sk3", check.string());
    for (const set::PackerStep& step : steps.steps())
        ASSERT_EQ(sktest::RunIn(step.directory, "arj", sktest::SplitParams(step.params), nullptr, 10000), 0);
    EXPECT_EQ(sktest::ReadFile(check / "data.txt"), "start\nran\nran\n");
    EXPECT_EQ(sktest::ReadFile(check / ".data.txt.swp"), "swap\nswap\n");
    EXPECT_EQ(sktest::ReadFile(check / ".directory"), "[Desktop Entry]\n");
    EXPECT_EQ(sktest::ReadFile(check / ".cfg" / "deep" / "ustawienia"), "poziom\npoziom\n");
}

TEST_F(RunnerMainTest, EmptyFoldersAndEntriesThatChangedKindSurviveTheRepack)
{
    // The first run makes an empty folder and turns a file into a folder;
    // the second finds both as they were left, and turns the folder back.
    sktest::WriteFile(arch() / "stan", "plik\n");
    MakeSet("if [ -d saves ]; then echo saves >> data.txt; fi\n"
            "if [ -d stan ]; then echo folder >> data.txt; rm -r stan; echo plik > stan;\n"
            "else rm stan; mkdir -p stan/w; echo w > stan/w/x; fi\nmkdir -p saves\n");
    for (int run = 0; run < 3; ++run) {
        EXPECT_EQ(RunOn("prog.sk0"), 0) << run;
        EXPECT_EQ(boxes, std::vector<Box>{}) << run;
        EXPECT_EQ(sktest::NamesIn(arch()), kSetOnly) << run;
    }
    fs::remove_all(root / "check");
    sktest::ExtractArchive(arch() / "TEST.sk3", root / "check");
    EXPECT_EQ(sktest::ReadFile(root / "check" / "data.txt"), "start\nsaves\nfolder\nsaves\n");
    EXPECT_TRUE(fs::is_directory(root / "check" / "stan"));
}

TEST_F(RunnerMainTest, Line1WithASeparatorIsABrokenDescriptor)
{
    fs::create_directories(root / "outside");
    for (const std::string& line1 : {std::string("../ZZ"), (root / "outside" / "ZZ").string(), std::string("lib/")}) {
        fs::remove_all(arch());
        boxes.clear();
        MakeSet("echo ran > ran.txt\n");
        SetLine("prog.sk0", 0, line1);
        EXPECT_EQ(RunOn("prog.sk0"), 255) << line1;
        EXPECT_EQ(boxes, (std::vector<Box>{{"Błąd w strukturze archiwum Sakwator.\r\nArchiwum nie może być "
                                            "rozpakowane.\r\n" +
                                                archDir() + "/prog.sk0",
                                            "Błąd", MB_OK | MB_ICONEXCLAMATION}}))
            << line1;
        // Nothing unpacked, and nothing written beside the archive directory or where line 1 points.
        EXPECT_EQ(sktest::NamesIn(arch()), kSetOnly) << line1;
        EXPECT_EQ(sktest::NamesIn(root.path()), (std::vector<std::string>{"arch", "outside"})) << line1;
        EXPECT_EQ(sktest::NamesIn(root / "outside"), std::vector<std::string>{}) << line1;
    }
}

TEST_F(RunnerMainTest, UnusableWindowFolderIsNamedAndTheRunnerEnds)
{
    MakeSet("echo ran > ran.txt\n");
    sktest::TempDir runtime;
    sktest::ScopedEnv runtimeDir("XDG_RUNTIME_DIR", runtime.str().c_str());
    const std::string folder = (runtime / "odwijacz").string();
    struct Case {
        fs::perms mode;
        bool link;
        std::string reason;
    } cases[] = {
        {fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec, false,
         "jest dostępny dla innych użytkowników"},
        {fs::perms::owner_all, true, "nie jest katalogiem"},
    };
    for (const Case& c : cases) {
        boxes.clear();
        fs::remove_all(runtime / "odwijacz");
        fs::remove_all(runtime / "elsewhere");
        fs::create_directory(runtime / (c.link ? "elsewhere" : "odwijacz"));
        fs::permissions(runtime / (c.link ? "elsewhere" : "odwijacz"), c.mode);
        if (c.link)
            fs::create_directory_symlink(runtime / "elsewhere", runtime / "odwijacz");
        EXPECT_EQ(RunOn("prog.sk0"), 255) << c.reason;
        EXPECT_EQ(boxes, (std::vector<Box>{
                             {"Odwijacz nie może pracować: katalog jego okien\r\n" + folder + "\r\n" + c.reason + ".",
                              "Odwijacz", MB_OK | MB_ICONSTOP}}));
        EXPECT_EQ(sktest::NamesIn(arch()), kSetOnly) << c.reason;
    }
    // A runtime folder that is a file: nothing can be made in it.
    boxes.clear();
    sktest::WriteFile(runtime / "plik", "");
    sktest::ScopedEnv fileAsRuntimeDir("XDG_RUNTIME_DIR", (runtime / "plik").c_str());
    EXPECT_EQ(RunOn("prog.sk0"), 255);
    EXPECT_EQ(boxes, (std::vector<Box>{{"Odwijacz nie może pracować: katalog jego okien\r\n" +
                                            (runtime / "plik" / "odwijacz").string() + "\r\nnie daje się utworzyć.",
                                        "Odwijacz", MB_OK | MB_ICONSTOP}}));
    EXPECT_EQ(sktest::NamesIn(arch()), kSetOnly);
}

TEST_F(RunnerMainTest, WindowFolderThatAnotherUserMadeFirstIsNamedAndTheRunnerEnds)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    MakeSet("echo ran > ran.txt\n");
    // A folder like /tmp, where anyone may make a name first.
    std::string shared = (fs::temp_directory_path() / "sk-shared-XXXXXX").string();
    ASSERT_NE(mkdtemp(shared.data()), nullptr);
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    const std::string folder = shared + "/odwijacz";
    const pid_t other = fork();
    if (other == 0) {
        if (setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0 && mkdir(folder.c_str(), 0700) == 0)
            _exit(0);
        _exit(1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    {
        sktest::ScopedEnv runtimeDir("XDG_RUNTIME_DIR", shared.c_str());
        EXPECT_EQ(RunOn("prog.sk0"), 255);
    }
    EXPECT_EQ(boxes, (std::vector<Box>{{"Odwijacz nie może pracować: katalog jego okien\r\n" + folder +
                                            "\r\nnależy do innego użytkownika.",
                                        "Odwijacz", MB_OK | MB_ICONSTOP}}));
    EXPECT_EQ(sktest::NamesIn(arch()), kSetOnly);
    fs::remove_all(shared);
}

TEST_F(RunnerMainTest, PackerNotFoundIsTakenFromTheSettingsFile)
{
    MakeSet("echo ran >> data.txt\n");
    SetLine("prog.sk0", 2, "arj-old.exe");
    SetLine("prog.sk0", 4, "unarj-old.exe");
    sktest::WriteFile(fs::path(std::getenv("XDG_CONFIG_HOME")) / "Sakwator.ini",
                      "[ARJ]\nPlikPakowarki=arj\nPlikRozpakowarki=arj\n");
    EXPECT_EQ(RunOn("prog.sk0"), 0);
    EXPECT_EQ(boxes, std::vector<Box>{});
    EXPECT_EQ(sktest::NamesIn(arch()), kSetOnly);
    sktest::ExtractArchive(arch() / "TEST.sk3", root / "check");
    EXPECT_EQ(sktest::ReadFile(root / "check" / "data.txt"), "start\nran\n");
}

TEST_F(RunnerMainTest, ClosingAsksBothQuestionsAndCancelKeepsTheRunnerOpen)
{
    MakeSet("touch " + (flags / "started").string() + "\nwhile [ -e " + (flags / "hold").string() +
            " ]; do sleep 0.05; done\n");
    // Not now; then Yes and Cancel; then Yes and Yes.
    answers = {IDNO, IDYES, IDCANCEL, IDYES, IDYES};
    CloseRepeatedly();
    EXPECT_EQ(RunOn("prog.sk0"), 0);
    const Box quit{kQuitQuestion, "Odwijacz", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2};
    const Box erase{kDeleteQuestion, "Odwijacz", MB_YESNOCANCEL | MB_ICONQUESTION};
    EXPECT_EQ(boxes, (std::vector<Box>{quit, quit, erase, quit, erase}));
    EXPECT_EQ(sktest::NamesIn(arch()), kSetOnly);
}

TEST_F(RunnerMainTest, ClosingWithoutDeletionLeavesTheFilesAndRepacks)
{
    MakeSet("echo changed >> data.txt\ntouch " + (flags / "started").string() + "\nwhile [ -e " +
            (flags / "hold").string() + " ]; do sleep 0.05; done\n");
    answers = {IDYES, IDNO};
    CloseRepeatedly();
    EXPECT_EQ(RunOn("prog.sk0"), 0);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(sktest::NamesIn(arch()), kUnpacked);
    sktest::ExtractArchive(arch() / "TEST.sk3", root / "check");
    EXPECT_EQ(sktest::ReadFile(root / "check" / "data.txt"), sktest::ReadFile(arch() / "data.txt"));
}

TEST_F(RunnerMainTest, ClosingProvesTheSetBeforeItOffersTheDeletion)
{
    // The packer lists instead of packing: the proof finds the change
    // missing, says so, and no deletion is offered.
    sktest::StandInPacker stand(flags.path());
    stand.SetMode("u:list");
    MakeSet("echo changed >> data.txt\ntouch " + (flags / "started").string() + "\nwhile [ -e " +
            (flags / "hold").string() + " ]; do sleep 0.05; done\n");
    const std::string sk3 = sktest::ReadFile(arch() / "TEST.sk3");
    SetLine("prog.sk0", 2, stand.str());
    answers = {IDYES};
    CloseRepeatedly();
    EXPECT_EQ(RunOn("prog.sk0"), 0);
    EXPECT_EQ(boxes, (std::vector<Box>{{kQuitQuestion, "Odwijacz", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2},
                                       {"Plik data.txt różni się od swojej kopii w archiwum." + KeptTail(archDir()),
                                        "Błąd", MB_OK | MB_ICONEXCLAMATION}}));
    EXPECT_EQ(sktest::NamesIn(arch()), kUnpacked);
    EXPECT_EQ(sktest::ReadFile(arch() / "TEST.sk3"), sk3);
    EXPECT_EQ(sktest::ReadFile(arch() / "data.txt"), "start\nchanged\n");
}

TEST_F(RunnerMainTest, IdleWindowWithoutExactlyOneArgumentClosesWithoutQuestion)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"odwijacz"}, std::vector<std::string>{"odwijacz", "a.sk0", "b.sk0"}}) {
        std::string title;
        bool minimized = false;
        bool iconPainted = false;
        std::vector<std::string> painted;
        QTimer::singleShot(300, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (widget->objectName() != "Odwijacz")
                    continue;
                title = widget->windowTitle().toStdString();
                minimized = widget->isMinimized();
                widget->showNormal();
                // The icon is painted at (5, 20) on the white background.
                const QImage image = widget->grab().toImage();
                iconPainted = image.pixelColor(21, 45) != QColor(Qt::white);
                painted = sktest::PaintedTexts(*widget);
                widget->close();
            }
        });
        EXPECT_EQ(Run(args), 0);
        EXPECT_EQ(title, "Odwijacz");
        EXPECT_TRUE(minimized);
        EXPECT_TRUE(iconPainted);
        EXPECT_EQ(painted, (std::vector<std::string>{"Odwijacz 2.0", "Uruchamia programy", "z archiwów Sakwator"}));
    }
    EXPECT_EQ(boxes, std::vector<Box>{});
}

TEST_F(RunnerMainTest, ArchiveBeingUnpackedRefusesASecondRunner)
{
    MakeSet("exit 0\n");
    std::optional<RunnerWindowDirectory> directory = RunnerWindowDirectory::Open();
    auto unpacking = RunnerWindow::Create(*directory, "OZ - TEST -pracuje", archDir(), nullptr);
    EXPECT_EQ(RunOn("prog.sk0"), runner::kExitHandedOver);
    EXPECT_EQ(boxes, (std::vector<Box>{{runner::kBusyMessage, "Odwijacz", MB_OK | MB_ICONSTOP}}));
    EXPECT_EQ(sktest::NamesIn(arch()), kSetOnly);
}

TEST_F(RunnerMainTest, ArchiveBeingRepackedRefusesASecondRunner)
{
    // The first runner, a process of its own, holds in its final re-pack.
    sktest::StandInPacker stand(flags.path());
    stand.SetMode("u:hold");
    MakeSet("echo ran >> data.txt\n");
    SetLine("prog.sk0", 2, stand.str());
    QProcess first;
    first.setWorkingDirectory(QString::fromStdString(archDir()));
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.start(SK_BIN_DIR "/odwijacz", {QString::fromStdString((arch() / "prog.sk0").string())});
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(sktest::WaitUntil([&] { return stand.Holding(); }, 60000));

    EXPECT_EQ(RunOn("prog.sk0"), runner::kExitHandedOver);
    EXPECT_EQ(boxes, (std::vector<Box>{{"Pliku nie można uruchomić podczas pracy pakowarki.\r\n"
                                        "Poczekaj aż pakowarka przestanie pracować !",
                                        "Odwijacz", MB_OK | MB_ICONSTOP}}));
    // Refused: its program did not run a second time.
    EXPECT_EQ(sktest::ReadFile(arch() / "data.txt"), "start\nran\n");

    stand.Release();
    ASSERT_TRUE(first.waitForFinished(60000));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(sktest::NamesIn(arch()), kSetOnly);
}

TEST_F(RunnerMainTest, SecondRunnerHandsItsProgramOver)
{
    MakeSet("exit 0\n", {"prog", "tools/other"});
    builder::WriteDescriptor((arch() / "TEST.sk0").string(), "TEST", 1, builder::DefaultProfiles[0],
                             builder::UpdatedArchiveParams(builder::DefaultProfiles[0], "TEST"), "", archDir());
    std::optional<RunnerWindowDirectory> directory = RunnerWindowDirectory::Open();
    fs::create_directories(root / "elsewhere");
    struct Case {
        std::string descriptor;
        bool accept;
        std::vector<std::string> received;
        std::vector<Box> expected;
        std::string cwd; // when set, descriptor is relative to it
    } cases[] = {
        {"other.sk0", true, {archDir() + "/tools/other"}, {}, ""},
        {"TEST.sk0", true, {}, {}, ""}, // no program: nothing is sent
        {"prog.sk0", false, {archDir() + "/prog"}, {{runner::kBusyMessage, "Odwijacz", MB_OK | MB_ICONSTOP}}, ""},
        // A path through ".." names the same archive directory.
        {"../arch/./other.sk0", true, {archDir() + "/tools/other"}, {}, (root / "elsewhere").string()},
    };
    for (const Case& c : cases) {
        boxes.clear();
        std::vector<std::string> received;
        auto open = RunnerWindow::Create(*directory, "OZ - TEST", archDir(), [&](const std::string& program) {
            received.push_back(program);
            return c.accept;
        });
        ASSERT_TRUE(open);
        std::atomic<bool> done{false};
        std::thread server([&] {
            while (!done) {
                open->HandlePending();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        if (!c.cwd.empty())
            SetCurrentDir(c.cwd);
        EXPECT_EQ(c.cwd.empty() ? RunOn(c.descriptor) : Run({"odwijacz", c.descriptor}), runner::kExitHandedOver)
            << c.descriptor;
        done = true;
        server.join();
        EXPECT_EQ(received, c.received) << c.descriptor;
        EXPECT_EQ(boxes, c.expected) << c.descriptor;
    }
    EXPECT_EQ(sktest::NamesIn(arch()),
              (std::vector<std::string>{"TEST.sk0", "TEST.sk1", "TEST.sk2", "TEST.sk3", "other.sk0", "prog.sk0"}));
}

TEST_F(RunnerMainTest, RunnersOfOneNameInAnotherDirectoryDoNotMeet)
{
    MakeSet("echo ran >> data.txt\n");
    std::optional<RunnerWindowDirectory> directory = RunnerWindowDirectory::Open();
    bool called = false;
    auto elsewhere = RunnerWindow::Create(*directory, "OZ - TEST", (root / "elsewhere").string(),
                                          [&](const std::string&) { return called = true; });
    EXPECT_EQ(RunOn("prog.sk0"), 0);
    EXPECT_FALSE(called);
    EXPECT_EQ(sktest::NamesIn(arch()), kSetOnly);
}

TEST_F(RunnerMainTest, RequestDuringTheFinalRepackIsRefused)
{
    MakeSet("exit 0\n");
    sktest::WriteScript(flags / "slow-packer", "touch " + (flags / "packing").string() + "\nwhile [ ! -e " +
                                                   (flags / "go-pack").string() + " ] && [ -e " +
                                                   (flags / "hold").string() +
                                                   " ]; do sleep 0.05; done\n"
                                                   "exec arj \"$@\"\n");
    SetLine("prog.sk0", 2, (flags / "slow-packer").string());
    std::optional<RunnerWindowDirectory> directory = RunnerWindowDirectory::Open();
    std::future<SendResult> late = std::async(std::launch::async, [&] {
        sktest::WaitUntil([&] { return fs::exists(flags / "packing"); });
        SendResult result = SendRunProgram(*directory, "OZ - TEST", archDir(), archDir() + "/prog");
        sktest::WriteFile(flags / "go-pack", "");
        return result;
    });
    EXPECT_EQ(RunOn("prog.sk0"), 0);
    EXPECT_EQ(late.get(), SendResult::Refused);
    EXPECT_EQ(boxes, std::vector<Box>{});
    EXPECT_EQ(sktest::NamesIn(arch()), kSetOnly);
}

TEST_F(RunnerMainTest, UnreadableDescriptorEndsWithTheFatalReport)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    MakeSet("exit 0\n");
    SetLine("prog.sk0", 1, "jeden");
    struct Case {
        std::string descriptor;
        int code;
        std::string text;
    } cases[] = {
        {(arch() / "none.sk0").string(), 2, "Runtime error 002 at 0000:0000."},
        {(root / "no-folder" / "none.sk0").string(), 3, "Runtime error 003 at 0000:0000."},
        {(arch() / "prog.sk0").string(), 106, "Runtime error 106 at 0000:0000."},
    };
    for (const Case& c : cases) {
        const fs::path shown = flags / "shown.txt";
        EXPECT_EXIT(
            {
                sktest::MessageBoxRecorder fatal(&SetMessageBoxHook, [&](const Box& box) {
                    sktest::WriteFile(shown, box.text + "|" + box.caption + "|" + std::to_string(box.type));
                    return IDOK;
                });
                Run({"odwijacz", c.descriptor});
            },
            testing::ExitedWithCode(c.code), "")
            << c.descriptor;
        EXPECT_EQ(sktest::ReadFile(shown), c.text + "|Błąd|" + std::to_string(MB_OK | MB_ICONSTOP | MB_TASKMODAL));
    }
    // Line 2 is read after the window is made, and nothing was unpacked.
    EXPECT_EQ(sktest::NamesIn(arch()), kSetOnly);
}

TEST_F(RunnerMainTest, ProgramHandedToARunnerWithoutProgramStartsNoEndCheck)
{
    MakeSet("echo $$ > " + (flags / "pid").string() + "\n");
    builder::WriteDescriptor((arch() / "TEST.sk0").string(), "TEST", 1, builder::DefaultProfiles[0],
                             builder::UpdatedArchiveParams(builder::DefaultProfiles[0], "TEST"), "", archDir());
    std::optional<RunnerWindowDirectory> directory = RunnerWindowDirectory::Open();
    const unsigned checksBefore = runner::EndChecksLooked();
    std::future<SendResult> later = std::async(std::launch::async, [&] {
        sktest::WaitUntil([&] { return RunnerWindowExists(*directory, "OZ - TEST", archDir()); });
        SendResult sent = SendRunProgram(*directory, "OZ - TEST", archDir(), archDir() + "/prog");
        // The program has ended: an end check now would end the run.
        const std::string prog = sktest::WrittenPid(flags / "pid");
        sktest::WaitUntil([&] { return sktest::ProcessEnded(prog); });
        sktest::WriteFile(flags / "close-now", "");
        return sent;
    });
    answers = {IDYES, IDYES};
    // The request is handled before its sender goes on: from then on no end
    // check runs, so none can end the run.
    std::optional<bool> checking;
    CloseRepeatedly("close-now", [&](runner::OdwijaczWindow& window) {
        if (!checking)
            checking = window.EndCheckRunning();
    });
    EXPECT_EQ(RunOn("TEST.sk0"), 0);
    EXPECT_EQ(later.get(), SendResult::Handled);
    EXPECT_EQ(checking, std::optional<bool>(false));
    EXPECT_EQ(runner::EndChecksLooked(), checksBefore);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(sktest::NamesIn(arch()),
              (std::vector<std::string>{"TEST.sk0", "TEST.sk1", "TEST.sk2", "TEST.sk3", "prog.sk0"}));
}

TEST_F(RunnerMainTest, FailedUnpackEndsTheRunAndLeavesOnlyTheSet)
{
    sktest::StandInPacker stand(flags.path());
    const std::string notRun = "\r\nProgram nie został uruchomiony, archiwum pozostaje bez zmian.";
    // The archive's own test passes (t:ok): the unpack failed on where it wrote.
    const std::string sound = "\r\nSamo archiwum przechodzi test: zawiódł raczej zapis rozpakowanych plików."
                              "\r\nSprawdź, czy w katalogu " +
                              archDir() + " jest miejsce i prawo zapisu.";
    struct Case {
        std::string unpacker, mode;
        std::vector<Box> expected;
    } cases[] = {
        {"no-such-unarj",
         "",
         {{"Wystąpił błąd podczas uruchamiania pakowarki\r\n- nie mogę odnaleźć pliku.", "Błąd", 48},
          {"Nie udało się rozpakować archiwum TEST.sk2 (nie dało się uruchomić programu rozpakowującego)." + notRun,
           "Błąd", 48}}},
        // The first archive came out whole; its copies go again.
        {stand.str(),
         "t:ok TEST.sk3:exit2",
         {{"Nie udało się rozpakować archiwum TEST.sk3 (program rozpakowujący zakończył pracę z kodem 2)." + sound +
               notRun,
           "Błąd", 48}}},
        {stand.str(),
         "t:ok TEST.sk2:killed",
         {{"Nie udało się rozpakować archiwum TEST.sk2 (program rozpakowujący został przerwany sygnałem 9 (SIGKILL))." +
               sound + notRun,
           "Błąd", 48}}},
        // "Przerwij" in PRACA: nothing of the archive is tested.
        {stand.str(),
         "t:ok TEST.sk3:hold",
         {{"Nie udało się rozpakować archiwum TEST.sk3 (program rozpakowujący został przerwany przez użytkownika)." +
               notRun,
           "Błąd", 48}}},
    };
    StopWhenHeld(stand);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unpacker + " " + c.mode);
        fs::remove_all(arch());
        boxes.clear();
        stand.SetMode(c.mode);
        MakeSet("touch " + (flags / "ran").string() + "\n");
        const std::string sk2 = sktest::ReadFile(arch() / "TEST.sk2");
        const std::string sk3 = sktest::ReadFile(arch() / "TEST.sk3");
        SetLine("prog.sk0", 4, c.unpacker);
        EXPECT_EQ(RunOn("prog.sk0"), 0);
        EXPECT_EQ(boxes, c.expected);
        EXPECT_FALSE(fs::exists(flags / "ran"));
        EXPECT_EQ(sktest::NamesIn(arch()), kSetOnly);
        EXPECT_EQ(sktest::ReadFile(arch() / "TEST.sk2"), sk2);
        EXPECT_EQ(sktest::ReadFile(arch() / "TEST.sk3"), sk3);
    }
}

TEST_F(RunnerMainTest, AMissingNeverChangingArchiveEndsTheRunBeforeTheProgram)
{
    // NAME.sk1 lists files, so NAME.sk2 must be there: without it the
    // program would run on a partial set.
    MakeSet("touch " + (flags / "ran").string() + "\n");
    fs::remove(arch() / "TEST.sk2");
    const std::string sk3 = sktest::ReadFile(arch() / "TEST.sk3");
    EXPECT_EQ(RunOn("prog.sk0"), 0);
    EXPECT_EQ(boxes, (std::vector<Box>{{"Brak archiwum TEST.sk2.\r\nProgram nie został uruchomiony, archiwum pozostaje "
                                        "bez zmian.",
                                        "Błąd", MB_OK | MB_ICONEXCLAMATION}}));
    EXPECT_FALSE(fs::exists(flags / "ran"));
    EXPECT_EQ(sktest::NamesIn(arch()), (std::vector<std::string>{"TEST.sk1", "TEST.sk3", "prog.sk0"}));
    EXPECT_EQ(sktest::ReadFile(arch() / "TEST.sk3"), sk3);
}

TEST_F(RunnerMainTest, CleanRunProvesOnlyTheChangingArchiveAndDeletes)
{
    // The stand-in does the unpacking, and notes each run.
    sktest::StandInPacker stand(flags.path());
    MakeSet("echo ran >> data.txt\n");
    SetLine("prog.sk0", 4, stand.str());
    EXPECT_EQ(RunOn("prog.sk0"), 0);
    EXPECT_EQ(boxes, std::vector<Box>{});
    EXPECT_EQ(stand.Runs(), (std::vector<std::string>{"x -r -y TEST.sk2", "x -r -y TEST.sk3", "x -r -y TEST.sk3"}));
    EXPECT_EQ(sktest::NamesIn(arch()), kSetOnly);

    // A set whose never-changing list is empty has no .sk2: no failure.
    fs::remove_all(arch());
    sktest::WriteFile(arch() / "data.txt", "start\n");
    sktest::WriteScript(arch() / "prog", "echo ran >> data.txt\n");
    sktest::MakeArchiveSet(arch(), {"TEST", {}, {"prog"}});
    ASSERT_FALSE(fs::exists(arch() / "TEST.sk2"));
    EXPECT_EQ(RunOn("prog.sk0"), 0);
    EXPECT_EQ(boxes, std::vector<Box>{});
    EXPECT_EQ(sktest::NamesIn(arch()), (std::vector<std::string>{"TEST.sk1", "TEST.sk3", "prog.sk0"}));
    sktest::ExtractArchive(arch() / "TEST.sk3", root / "check");
    EXPECT_EQ(sktest::ReadFile(root / "check" / "data.txt"), "start\nran\n");
}

TEST_F(RunnerMainTest, ChangesThatKeepTheirTimeOrItsPackerStepArePacked)
{
    // data.txt keeps its time exactly; save.dat gets one within the 2-second
    // step of its archived time.
    const std::string ref = (flags / "ref").string();
    sktest::WriteFile(arch() / "save.dat", "level 1\n");
    MakeSet("touch -r data.txt " + ref + "\necho ran >> data.txt\ntouch -r " + ref +
            " data.txt\nt=$(stat -c %Y save.dat)\necho 'level 2' > save.dat\ntouch -d @$((t / 2 * 2 + 1)) save.dat\n");
    EXPECT_EQ(RunOn("prog.sk0"), 0);
    EXPECT_EQ(boxes, std::vector<Box>{});
    EXPECT_EQ(sktest::NamesIn(arch()), kSetOnly);
    sktest::ExtractArchive(arch() / "TEST.sk3", root / "check");
    EXPECT_EQ(sktest::ReadFile(root / "check" / "data.txt"), "start\nran\n");
    EXPECT_EQ(sktest::ReadFile(root / "check" / "save.dat"), "level 2\n");
}

TEST_F(RunnerMainTest, RunnerWaitsForWhatItsProgramLeftBehind)
{
    // The program starts another program and ends; that one works outside
    // the directory, so that only its being a descendant holds the run, and
    // writes into it once two end checks have passed without the program (a
    // subshell of the script would count as the script).
    MakeSet("sh -c 'cd " + flags.str() + "; while [ ! -e go ] && [ -e hold ]; do sleep 0.05; done; echo late >> " +
            archDir() + "/data.txt' &\necho $$ > " + (flags / "pid").string() + "\n");
    std::atomic<bool> ran{false};
    std::future<bool> later = std::async(std::launch::async, [&] {
        const bool counted = sktest::WaitForEndChecksAfterTheEndOf(flags / "pid", 2, [&] { return ran.load(); });
        sktest::WriteFile(flags / "go", "");
        return counted;
    });
    EXPECT_EQ(RunOn("prog.sk0"), 0);
    ran = true;
    EXPECT_TRUE(later.get());
    EXPECT_EQ(boxes, std::vector<Box>{});
    EXPECT_EQ(sktest::NamesIn(arch()), kSetOnly);
    sktest::ExtractArchive(arch() / "TEST.sk3", root / "check");
    EXPECT_EQ(sktest::ReadFile(root / "check" / "data.txt"), "start\nlate\n");
}

TEST_F(RunnerMainTest, ClosingWhileOnlyADescendantRunsOffersTheClosingSequence)
{
    MakeSet("sh -c 'echo child >> data.txt; touch " + (flags / "started").string() + "; while [ -e " +
            (flags / "hold").string() + " ]; do sleep 0.05; done' &\necho $$ > " + (flags / "pid").string() + "\n");
    // Two end checks pass while only the descendant runs; then the window is closed.
    std::atomic<bool> ran{false};
    std::future<bool> later = std::async(std::launch::async, [&] {
        sktest::WaitUntil([&] { return fs::exists(flags / "started"); });
        const bool counted = sktest::WaitForEndChecksAfterTheEndOf(flags / "pid", 2, [&] { return ran.load(); });
        sktest::WriteFile(flags / "close-now", "");
        return counted;
    });
    answers = {IDYES, IDYES};
    CloseRepeatedly("close-now");
    EXPECT_EQ(RunOn("prog.sk0"), 0);
    ran = true;
    EXPECT_TRUE(later.get());
    EXPECT_EQ(boxes, (std::vector<Box>{{kQuitQuestion, "Odwijacz", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2},
                                       {kDeleteQuestion, "Odwijacz", MB_YESNOCANCEL | MB_ICONQUESTION}}));
    EXPECT_EQ(sktest::NamesIn(arch()), kSetOnly);
    sktest::ExtractArchive(arch() / "TEST.sk3", root / "check");
    EXPECT_EQ(sktest::ReadFile(root / "check" / "data.txt"), "start\nchild\n");
}

TEST_F(RunnerMainTest, AChangedNeverChangingFileIsNamedBeforeAnythingIsDeleted)
{
    const Box question{"Program zmienił plik lib/core.dat,\r\nktóry należy do plików nie uaktualnianych:\r\njego "
                       "zmian nie ma w żadnym archiwum.\r\nCzy mimo to skasować rozpakowane pliki ?",
                       "Odwijacz", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2};
    MakeSet("echo changed >> lib/core.dat\necho ran >> data.txt\n");
    answers = {IDNO};
    EXPECT_EQ(RunOn("prog.sk0"), 0);
    EXPECT_EQ(boxes, (std::vector<Box>{question,
                                       {"Rozpakowane pliki nie zostały skasowane:\r\nzostają w katalogu " + archDir() +
                                            " razem ze zmianami plików nie uaktualnianych.",
                                        "Odwijacz", MB_OK | MB_ICONINFORMATION}}));
    EXPECT_EQ(sktest::NamesIn(arch()), kUnpacked);
    EXPECT_EQ(sktest::ReadFile(arch() / "lib" / "core.dat"), "core\nchanged\n");

    // The next opening packs what it can first; the never-changing archive
    // tells that core.dat is its own and changed, so it is named again
    // before the files go and the set is unpacked afresh; the program
    // changes it again, and it is named at the end.
    boxes.clear();
    answers = {IDYES, IDYES, IDYES};
    EXPECT_EQ(RunOn("prog.sk0"), 0);
    EXPECT_EQ(boxes, (std::vector<Box>{
                         {RecoveryQuestion(archDir()), "Odwijacz", MB_YESNO | MB_ICONQUESTION}, question, question}));
    EXPECT_EQ(sktest::NamesIn(arch()), kSetOnly);
    sktest::ExtractArchive(arch() / "TEST.sk3", root / "check");
    EXPECT_EQ(sktest::ReadFile(root / "check" / "data.txt"), "start\nran\nran\n");
}

TEST_F(RunnerMainTest, AnotherSetOfTheDirectoryRefusesTheRun)
{
    MakeSet("touch " + (flags / "ran").string() + "\n");
    // A runner of INNE works in the directory: its mark is held.
    auto other = runner::RunMark::Claim(archDir(), "INNE");
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->SetPhase(runner::RunPhase::Running));
    sktest::WriteFile(arch() / "inne.txt", "unpacked by INNE\n");
    EXPECT_EQ(RunOn("prog.sk0"), runner::kExitHandedOver);
    // Its runner died: its files are still not this set's.
    other.reset();
    EXPECT_EQ(RunOn("prog.sk0"), runner::kExitHandedOver);
    EXPECT_EQ(boxes,
              (std::vector<Box>{
                  {"W tym katalogu pracuje już archiwum INNE.\r\nArchiwum TEST można otworzyć, gdy tamto zostanie "
                   "zamknięte.",
                   "Odwijacz", MB_OK | MB_ICONSTOP},
                  {"W tym katalogu zostały rozpakowane pliki archiwum INNE.\r\nOtwórz najpierw archiwum INNE, żeby je "
                   "spakować.",
                   "Odwijacz", MB_OK | MB_ICONSTOP}}));
    EXPECT_FALSE(fs::exists(flags / "ran"));
    EXPECT_EQ(sktest::NamesIn(arch()),
              (std::vector<std::string>{"INNE.sk4", "TEST.sk1", "TEST.sk2", "TEST.sk3", "inne.txt", "prog.sk0"}));
}

TEST_F(RunnerMainTest, UnfinishedRunIsRecoveredOrLeftAlone)
{
    // A run that died while unpacking left a cut copy: it goes, and the
    // set is unpacked afresh without a question.
    MakeSet("echo ran >> data.txt\n");
    {
        auto dead = runner::RunMark::Claim(archDir(), "TEST");
        ASSERT_TRUE(dead->SetPhase(runner::RunPhase::Unpacking));
    }
    sktest::WriteFile(arch() / "lib" / "core.dat", "co");
    EXPECT_EQ(RunOn("prog.sk0"), 0);
    EXPECT_EQ(boxes, std::vector<Box>{});
    EXPECT_EQ(sktest::NamesIn(arch()), kSetOnly);

    // Files that no mark explains are never unpacked over; "Nie" leaves
    // them, and the directory, as they were.
    sktest::WriteFile(arch() / "data.txt", "mine\n");
    answers = {IDNO};
    EXPECT_EQ(RunOn("prog.sk0"), 0);
    EXPECT_EQ(boxes, (std::vector<Box>{{RecoveryQuestion(archDir()), "Odwijacz", MB_YESNO | MB_ICONQUESTION},
                                       {"Archiwum TEST nie zostało otwarte: pliki w katalogu\r\n" + archDir() +
                                            "\r\nzostają takie, jakie są. Przy następnym otwarciu archiwum Odwijacz "
                                            "znów zapyta, czy je spakować.",
                                        "Odwijacz", MB_OK | MB_ICONINFORMATION}}));
    EXPECT_EQ(sktest::NamesIn(arch()),
              (std::vector<std::string>{"TEST.sk1", "TEST.sk2", "TEST.sk3", "data.txt", "prog.sk0"}));
    EXPECT_EQ(sktest::ReadFile(arch() / "data.txt"), "mine\n");

    // "Tak": they are packed and proven, then go, and the whole set is
    // unpacked afresh, so the program (not among them) runs on all of it.
    boxes.clear();
    answers = {IDYES};
    EXPECT_EQ(RunOn("prog.sk0"), 0);
    EXPECT_EQ(boxes, (std::vector<Box>{{RecoveryQuestion(archDir()), "Odwijacz", MB_YESNO | MB_ICONQUESTION}}));
    EXPECT_EQ(sktest::NamesIn(arch()), kSetOnly);
    sktest::ExtractArchive(arch() / "TEST.sk3", root / "check");
    EXPECT_EQ(sktest::ReadFile(root / "check" / "data.txt"), "mine\nran\n");
}

TEST_F(RunnerMainTest, AnotherSetsFilesInTheArchiveNeverReplaceItsOwn)
{
    // INNE comes first; the creation of TEST packs INNE's files into TEST.sk3.
    sktest::WriteFile(arch() / "inne.txt", "inne 1\n");
    sktest::WriteScript(arch() / "inne", "echo 'inne 2' > inne.txt\n");
    sktest::MakeArchiveSet(arch(), {"INNE", {}, {"inne"}});
    MakeSet("echo ran >> data.txt\n");
    const std::vector<std::string> inTest = sktest::ArjContents((arch() / "TEST.sk3").string());
    ASSERT_NE(std::find(inTest.begin(), inTest.end(), "INNE.sk3"), inTest.end());

    EXPECT_EQ(RunOn("inne.sk0"), 0);
    const std::string inne = sktest::ReadFile(arch() / "INNE.sk3");
    EXPECT_EQ(RunOn("prog.sk0"), 0);
    EXPECT_EQ(boxes, std::vector<Box>{});
    // TEST's unpacking put back INNE's own archive, and its re-pack took in nothing of INNE.
    EXPECT_EQ(sktest::ReadFile(arch() / "INNE.sk3"), inne);
    EXPECT_EQ(sktest::NamesIn(arch()), (std::vector<std::string>{"INNE.sk1", "INNE.sk3", "TEST.sk1", "TEST.sk2",
                                                                 "TEST.sk3", "inne.sk0", "prog.sk0"}));
    sktest::ExtractArchive(arch() / "INNE.sk3", root / "inne");
    EXPECT_EQ(sktest::ReadFile(root / "inne" / "inne.txt"), "inne 2\n");
}

TEST_F(RunnerMainTest, WhileAnotherProcessWorksInTheDirectoryTheWindowNamesIt)
{
    // A process that ran before the runner (so no child of the run) opens
    // data.txt once the program runs; then the program ends.
    MakeSet("touch " + (flags / "started").string() + "\nwhile [ ! -e " + (flags / "holding").string() +
            " ]; do sleep 0.05; done\n");
    sktest::TempDir elsewhere;
    auto holder = std::make_unique<sktest::HeldProcess>(
        "/bin/sh",
        std::vector<std::string>{"-c", "while [ ! -e " + (flags / "started").string() +
                                           " ]; do sleep 0.05; done\n"
                                           "exec 3<" +
                                           archDir() + "/data.txt\ntouch " + (flags / "holding").string() +
                                           "\nexec cat"},
        elsewhere.str());
    std::string told;
    QImage shown;
    std::vector<std::string> painted;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (holder && widget->objectName() == "Odwijacz" && !widget->toolTip().isEmpty()) {
                told = widget->toolTip().toStdString();
                widget->showNormal();
                shown = widget->grab().toImage();
                painted = sktest::PaintedTexts(*widget);
                holder.reset(); // it leaves: the run ends
            }
    });
    poll.start(50);
    EXPECT_EQ(RunOn("prog.sk0"), 0);
    EXPECT_EQ(told.rfind("Czeka, aż skończy: cat (", 0), 0u) << told;
    ASSERT_FALSE(shown.isNull());
    if (const char* png = std::getenv("SK_GRAB_PNG"))
        shown.save(png);
    // The name is drawn where the idle window's second line stands.
    bool inked = false;
    for (int x = 64; x < 190 && !inked; ++x)
        for (int y = 52; y < 64 && !inked; ++y)
            inked = shown.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_TRUE(inked);
    ASSERT_EQ(painted.size(), 3u);
    EXPECT_EQ(painted[0], "Odwijacz 2.0");
    EXPECT_EQ(painted[1], "Czeka, aż skończy:");
    EXPECT_EQ(painted[2].rfind("cat (", 0), 0u) << painted[2];
    EXPECT_EQ(boxes, std::vector<Box>{});
    EXPECT_EQ(sktest::NamesIn(arch()), kSetOnly);
}

// The readers of the archive directory's files against pipes, devices and
// files of 2 GiB, and a mark on a full disk.
#include <algorithm>
#include <csignal>
#include <sys/resource.h>

#include "runner/descriptor.h"

namespace {

// Ends the test process (SIGALRM) when a whole run has not returned in
// time: a runner that waits for ever in this process is no descendant that
// the watchdog could end.
struct RunDeadline {
    explicit RunDeadline(unsigned seconds = 60) { alarm(seconds); }
    ~RunDeadline() { alarm(0); }
};

std::string MarkNotWritten(const std::string& dir)
{
    return "Nie mogę zapisać pliku TEST.sk4 w katalogu " + dir + ".\r\nArchiwum nie zostanie rozpakowane.";
}

std::vector<std::string> WithNames(std::vector<std::string> names, const std::vector<std::string>& more)
{
    names.insert(names.end(), more.begin(), more.end());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// A pipe named other.sk4 and a link to /dev/zero named prog.sk4 in the
// archive directory are no marks of other sets: the run neither waits for
// them nor reads them, and goes on as ever. They stay out of the archive,
// and the deletion at the end takes them as it takes every .sk4 that is no
// mark (the link, not /dev/zero).
TEST_F(RunnerMainTest, PipeAndDeviceNamedLikeMarksAreNoMarksAndTheRunGoesOn)
{
    MakeSet("echo ran >> data.txt\n");
    ASSERT_EQ(mkfifo((arch() / "other.sk4").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", arch() / "prog.sk4");
    EXPECT_TRUE(runner::OtherSetMarks(archDir(), "TEST").empty());
    {
        RunDeadline deadline;
        EXPECT_EQ(RunOn("prog.sk0"), 0);
    }
    EXPECT_EQ(boxes, std::vector<Box>{});
    EXPECT_EQ(sktest::NamesIn(arch()), kSetOnly);
    sktest::ExtractArchive(arch() / "TEST.sk3", root / "check");
    EXPECT_EQ(sktest::NamesIn(root / "check"), (std::vector<std::string>{"data.txt"}));
    EXPECT_EQ(sktest::ReadFile(root / "check" / "data.txt"), "start\nran\n");
}

// The set's own mark name held by a pipe or a link (to /dev/zero) is not
// taken: the runner says that it cannot write its mark and unpacks nothing.
// A plain file larger than any mark is a foreign file, written over.
TEST_F(RunnerMainTest, OwnMarkNameThatIsNoPlainFileIsReportedAndNothingUnpacked)
{
    for (const std::string kind : {"pipe", "link"}) {
        SCOPED_TRACE(kind);
        fs::remove_all(arch());
        boxes.clear();
        MakeSet("echo ran >> data.txt\n");
        if (kind == "pipe")
            ASSERT_EQ(mkfifo((arch() / "TEST.sk4").c_str(), 0644), 0);
        else
            fs::create_symlink("/dev/zero", arch() / "TEST.sk4");
        {
            RunDeadline deadline;
            EXPECT_EQ(RunOn("prog.sk0"), runner::kExitHandedOver);
        }
        EXPECT_EQ(boxes, (std::vector<Box>{{MarkNotWritten(archDir()), "Błąd", MB_OK | MB_ICONEXCLAMATION}}));
        EXPECT_EQ(sktest::NamesIn(arch()), WithNames(kSetOnly, {"TEST.sk4"}));
        EXPECT_EQ(fs::is_symlink(fs::symlink_status(arch() / "TEST.sk4")), kind == "link");
    }

    fs::remove_all(arch());
    boxes.clear();
    MakeSet("echo ran >> data.txt\n");
    sktest::WriteFile(arch() / "TEST.sk4", "");
    fs::resize_file(arch() / "TEST.sk4", std::uintmax_t{2} << 30);
    {
        RunDeadline deadline;
        EXPECT_EQ(RunOn("prog.sk0"), 0);
    }
    EXPECT_EQ(boxes, std::vector<Box>{});
    EXPECT_EQ(sktest::NamesIn(arch()), kSetOnly);
}

// A descriptor that is a pipe, a link to /dev/zero or a sparse file of 2 GiB
// ends the runner with the fatal report of a disk read error, at once.
TEST_F(RunnerMainTest, DescriptorThatIsNoDescriptorFileEndsWithTheFatalReport)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    // No set is needed: the descriptor is read first.
    fs::create_directories(arch());
    ASSERT_EQ(mkfifo((arch() / "pipe.sk0").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", arch() / "zero.sk0");
    sktest::WriteFile(arch() / "sparse.sk0", "");
    fs::resize_file(arch() / "sparse.sk0", std::uintmax_t{2} << 30);
    for (const std::string descriptor : {"pipe.sk0", "zero.sk0", "sparse.sk0"}) {
        const fs::path shown = flags / "shown.txt";
        EXPECT_EXIT(
            {
                RunDeadline deadline(20);
                sktest::MessageBoxRecorder fatal(&SetMessageBoxHook, [&](const Box& box) {
                    sktest::WriteFile(shown, box.text + "|" + box.caption + "|" + std::to_string(box.type));
                    return IDOK;
                });
                RunOn(descriptor);
            },
            testing::ExitedWithCode(runner::kNoDescriptorFile), "")
            << descriptor;
        EXPECT_EQ(sktest::ReadFile(shown),
                  "Runtime error 100 at 0000:0000.|Błąd|" + std::to_string(MB_OK | MB_ICONSTOP | MB_TASKMODAL))
            << descriptor;
    }
    EXPECT_EQ(sktest::NamesIn(arch()), (std::vector<std::string>{"pipe.sk0", "sparse.sk0", "zero.sk0"}));
}

// A disk too full for the mark: the runner says so, unpacks nothing and
// leaves no empty TEST.sk4 behind (the writes fail through RLIMIT_FSIZE).
TEST_F(RunnerMainTest, MarkThatCannotBeWrittenIsReportedAndLeavesNoFile)
{
    MakeSet("echo ran >> data.txt\n");
    rlimit room{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &room), 0);
    const rlim_t before = room.rlim_cur;
    room.rlim_cur = 0;
    signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &room), 0);
    const int code = RunOn("prog.sk0");
    room.rlim_cur = before;
    setrlimit(RLIMIT_FSIZE, &room);
    signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(boxes, (std::vector<Box>{{MarkNotWritten(archDir()), "Błąd", MB_OK | MB_ICONEXCLAMATION}}));
    EXPECT_EQ(sktest::NamesIn(arch()), kSetOnly);
}

// A descriptor names its packers; one that is no packer of the profiles
// could run anything, so it is asked about before anything starts.
#include "platform/core/conventions.h"
#include "platform/core/process.h"

namespace {

const std::string kUnknownPackerTail =
    " jako pakowarki.\r\nNie jest to żadna z pakowarek Sakwatora ani program wskazany w jego ustawieniach:"
    "\r\narchiwum z niepewnego źródła może tak uruchomić dowolny program.\r\nCzy mimo to kontynuować ?";
constexpr unsigned kUnknownPackerType = MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2;

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

TEST_F(RunnerMainTest, UnknownPackerIsAskedAboutBeforeAnythingStartsEveryTime)
{
    // /bin/sh as unpacker: a command of its own, then the unpacking as arj does it.
    const fs::path ran = flags / "r";
    const std::string command = "-c touch${IFS}" + ran.string() + ";arj${IFS}x${IFS}-y${IFS}TEST.sk";
    ASSERT_LE(command.size(), 79u);
    const Box question{"Archiwum chce użyć programu /bin/sh" + kUnknownPackerTail, "Odwijacz", kUnknownPackerType};
    MakeSet("echo ran >> data.txt\n");
    SetLine("prog.sk0", 4, "/bin/sh");
    SetLine("prog.sk0", 5, command);

    // No: nothing runs, nothing is unpacked, no mark stays, and the user is told.
    const Box notOpened{"Archiwum TEST nie zostało otwarte: katalog " + archDir() + " pozostaje bez zmian.", "Odwijacz",
                        MB_OK | MB_ICONINFORMATION};
    answers = {IDNO};
    EXPECT_EQ(RunOn("prog.sk0"), 0);
    EXPECT_EQ(boxes, (std::vector<Box>{question, notOpened}));
    EXPECT_FALSE(fs::exists(ran));
    EXPECT_EQ(sktest::NamesIn(arch()), kSetOnly);

    // Yes, asked again: the run goes on with it, to its clean end.
    boxes.clear();
    answers = {IDYES};
    EXPECT_EQ(RunOn("prog.sk0"), 0);
    EXPECT_EQ(boxes, std::vector<Box>{question});
    EXPECT_TRUE(fs::exists(ran));
    EXPECT_EQ(sktest::NamesIn(arch()), kSetOnly);
    sktest::ExtractArchive(arch() / "TEST.sk3", root / "check");
    EXPECT_EQ(sktest::ReadFile(root / "check" / "data.txt"), "start\nran\n");

    // As packer (line 3), named by a bare name: asked before the unpacking.
    fs::remove_all(arch());
    boxes.clear();
    MakeSet("echo ran >> data.txt\n");
    SetLine("prog.sk0", 2, "sh");
    answers = {IDNO};
    EXPECT_EQ(RunOn("prog.sk0"), 0);
    EXPECT_EQ(boxes, (std::vector<Box>{{"Archiwum chce użyć programu " + FindProgram("sh") + kUnknownPackerTail,
                                        "Odwijacz", kUnknownPackerType},
                                       notOpened}));
    EXPECT_EQ(sktest::NamesIn(arch()), kSetOnly);
}

TEST_F(RunnerMainTest, PackersOfTheProfilesAreNotAskedAbout)
{
    const std::string arj = FindProgram("arj");
    fs::create_symlink(arj, flags / "arj-link");
    sktest::WriteScript(flags / "my-unarj", "exec arj \"$@\"\n");
    struct Case {
        std::string unpacker;
        std::string settings; // Sakwator.ini
    } cases[] = {
        {"arj", ""},
        {arj, ""},
        {(flags / "arj-link").string(), ""},
        {(flags / "my-unarj").string(), "[RAR]\nPlikRozpakowarki=" + (flags / "my-unarj").string() + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unpacker);
        fs::remove_all(arch());
        boxes.clear();
        if (!c.settings.empty())
            sktest::WriteFile(fs::path(std::getenv("XDG_CONFIG_HOME")) / "Sakwator.ini", c.settings);
        MakeSet("echo ran >> data.txt\n");
        SetLine("prog.sk0", 4, c.unpacker);
        EXPECT_EQ(RunOn("prog.sk0"), 0);
        EXPECT_EQ(boxes, std::vector<Box>{});
        EXPECT_EQ(sktest::NamesIn(arch()), kSetOnly);
    }

    // Our pkunzip beside the program is one too: not asked about (it
    // cannot unpack an arj archive, which is said as ever).
    fs::remove_all(arch());
    boxes.clear();
    MakeSet("echo ran >> data.txt\n");
    SetLine("prog.sk0", 4, "pkunzip.exe");
    ASSERT_EQ(FindProgram("pkunzip.exe"), JoinPath(ProgramDirectory(), "pkunzip"));
    EXPECT_EQ(RunOn("prog.sk0"), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(StartsWith(boxes[0].text, "Nie udało się rozpakować archiwum TEST.sk2")) << boxes[0].text;
    EXPECT_EQ(sktest::NamesIn(arch()), kSetOnly);
}

TEST_F(RunnerMainTest, FailedRepackAndProofSayWhatWentWrong)
{
    sktest::StandInPacker stand(flags.path());
    struct Case {
        const char* mode;
        std::string program;
        std::string text;
        std::vector<std::string> left;
    } cases[] = {
        // The packer's last three lines, each cut to 70 characters.
        {"u:speak", "echo ran >> data.txt\n",
         "Archiwum TEST nie zostało uaktualnione (pakowarka zakończyła pracę z kodem 18).\r\nKomunikat programu:\r\n"
         "stand-in: drugi wiersz\r\n"
         "stand-in: dowiązanie lock nie prowadzi do żadnego pliku, usuń je albo…\r\nstand-in: koniec" +
             KeptTail(archDir()),
         kUnpacked},
        // It lists instead of packing: the new folder is in no archive, and is called a folder.
        {"u:list", "mkdir nowy\necho x > nowy/plik\n",
         "Archiwum nie odtwarza katalogu nowy.\r\nTakich plików jest 2." + KeptTail(archDir()),
         WithNames(kUnpacked, {"nowy"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        fs::remove_all(arch());
        boxes.clear();
        stand.SetMode(c.mode);
        MakeSet(c.program);
        SetLine("prog.sk0", 2, stand.str());
        EXPECT_EQ(RunOn("prog.sk0"), 0);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(boxes[0].type, MB_OK | MB_ICONEXCLAMATION);
        EXPECT_EQ(sktest::NamesIn(arch()), c.left);
    }
}

TEST_F(RunnerMainTest, DamagedArchiveIsNamedWithWhatCanStillBeDone)
{
    const std::string notRun = "\r\nProgram nie został uruchomiony, archiwum pozostaje bez zmian.";
    const std::string damaged = "\r\nArchiwum TEST.sk3 jest uszkodzone: nie przechodzi też własnego testu.";
    MakeSet("touch " + (flags / "ran").string() + "\n");
    const std::string whole = sktest::ReadFile(arch() / "TEST.sk3");
    fs::resize_file(arch() / "TEST.sk3", whole.size() / 2);
    struct Case {
        bool olderCopy; // TEST~.sk3, left by a re-pack that did not finish
        std::string remedy;
    } cases[] = {
        {false, "\r\nOdtwórz je z kopii zapasowej, jeśli ją masz."},
        {true, "\r\nW katalogu jest starsza kopia tego archiwum, TEST~.sk3: zmień jej nazwę na TEST.sk3, żeby "
               "otworzyć archiwum w poprzedniej postaci."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.olderCopy);
        boxes.clear();
        if (c.olderCopy)
            sktest::WriteFile(arch() / "TEST~.sk3", whole);
        EXPECT_EQ(RunOn("prog.sk0"), 0);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Błąd");
        // arj's own words come between the failure and the verdict of its test.
        EXPECT_TRUE(StartsWith(boxes[0].text, "Nie udało się rozpakować archiwum TEST.sk3 (program rozpakowujący "
                                              "zakończył pracę z kodem 2).\r\nKomunikat programu:\r\n"))
            << boxes[0].text;
        EXPECT_TRUE(EndsWith(boxes[0].text, damaged + c.remedy + notRun)) << boxes[0].text;
        EXPECT_FALSE(fs::exists(flags / "ran"));
        EXPECT_EQ(sktest::NamesIn(arch()), c.olderCopy ? WithNames(kSetOnly, {"TEST~.sk3"}) : kSetOnly);
    }

    // The advice holds: the older copy opens the set.
    fs::rename(arch() / "TEST~.sk3", arch() / "TEST.sk3");
    boxes.clear();
    EXPECT_EQ(RunOn("prog.sk0"), 0);
    EXPECT_EQ(boxes, std::vector<Box>{});
    EXPECT_TRUE(fs::exists(flags / "ran"));
    EXPECT_EQ(sktest::NamesIn(arch()), kSetOnly);
}

// The proof's temporary folder that cannot be made, or written (a full
// disk: writes fail past RLIMIT_FSIZE), is named; the archive is not blamed.
TEST_F(RunnerMainTest, TemporaryFolderThatFailsTheProofIsNamed)
{
    const fs::path tmp = root / "tmp";
    const std::string tmpTail = " Inny katalog tymczasowy wskazuje zmienna TMPDIR." + KeptTail(archDir());
    // An unpacker that is no arj proves through the copy (arj proves in place).
    const sktest::StandInPacker unpacker(flags.path());

    MakeSet("echo ran >> data.txt\n");
    SetLine("prog.sk0", 4, unpacker.str());
    const std::string sk3 = sktest::ReadFile(arch() / "TEST.sk3");
    {
        sktest::ScopedEnv missing("TMPDIR", tmp.c_str());
        EXPECT_EQ(RunOn("prog.sk0"), 0);
    }
    const std::string notMade = "Nie można sprawdzić archiwum: nie udało się utworzyć katalogu tymczasowego w " +
                                tmp.string() + " (nie ma takiego katalogu)." + tmpTail;
    EXPECT_EQ(boxes, (std::vector<Box>{{notMade, "Błąd", MB_OK | MB_ICONEXCLAMATION}}));
    EXPECT_EQ(sktest::NamesIn(arch()), kUnpacked);
    EXPECT_EQ(sktest::ReadFile(arch() / "TEST.sk3"), sk3);

    // The program writes 2 MB that packs small; the proof's unpacking of
    // it is stopped at 1 MB, while the archive's own test writes nothing.
    fs::remove_all(arch());
    boxes.clear();
    fs::create_directories(tmp);
    MakeSet("ulimit -f unlimited\nhead -c 2000000 /dev/zero > big.dat\n");
    SetLine("prog.sk0", 4, unpacker.str());
    rlimit room{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &room), 0);
    const rlim_t before = room.rlim_cur;
    room.rlim_cur = 1 << 20;
    signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &room), 0);
    int code = -1;
    {
        sktest::ScopedEnv full("TMPDIR", tmp.c_str());
        code = RunOn("prog.sk0");
    }
    room.rlim_cur = before;
    setrlimit(RLIMIT_FSIZE, &room);
    signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(StartsWith(boxes[0].text, "Nie udało się rozpakować archiwum TEST.sk3 (program rozpakowujący został "
                                          "przerwany sygnałem 25 (SIGXFSZ))."))
        << boxes[0].text;
    EXPECT_TRUE(EndsWith(boxes[0].text, "\r\nSamo archiwum przechodzi test: zawiódł raczej zapis w katalogu "
                                        "tymczasowym " +
                                            tmp.string() + " (brak miejsca?)." + tmpTail))
        << boxes[0].text;
    EXPECT_EQ(sktest::NamesIn(arch()), WithNames(kUnpacked, {"big.dat"}));
    EXPECT_TRUE(fs::is_empty(tmp));
}


namespace {

// A program that works only on a terminal: it types a line into data.txt.
const std::string kTerminalProgram = "[ -t 0 ] || exit 3\nread line\necho \"$line\" >> data.txt\n";

// Line 8 of a descriptor: the terminal mark.
void MarkAsTerminalProgram(const fs::path& descriptor)
{
    std::istringstream in(sktest::ReadFile(descriptor));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    lines.resize(8);
    lines[7] = "terminal";
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\n";
    sktest::WriteFile(descriptor, bytes);
}

std::string NoEmulatorText(const std::string& program)
{
    return "Program " + program +
           " potrzebuje terminala, a nie znalazłem żadnego emulatora terminala.\r\n"
           "Zainstaluj emulator terminala, np. pakiet xterm (lub inny, który daje polecenie x-terminal-emulator), "
           "albo wskaż go w zmiennej TERMINAL.\r\nArchiwum nie zostało rozpakowane.";
}

} // namespace

TEST_F(RunnerMainTest, TerminalProgramWithoutATerminalRunsInTheTerminalEmulator)
{
    sktest::ScopedStandardInput noTerminal;
    const fs::path emulator = flags / "sk-terminal";
    sktest::WriteFile(emulator, sktest::ReadFile(SK_SOURCE_DIR "/tests/support/terminal_emulator.sh"));
    fs::permissions(emulator, fs::perms::owner_all);
    sktest::ScopedEnv terminal("TERMINAL", emulator.c_str());
    sktest::ScopedEnv line("SK_TERMINAL_LINE", "wpisany wiersz");
    MakeSet(kTerminalProgram);
    MarkAsTerminalProgram(arch() / "prog.sk0");

    EXPECT_EQ(RunOn("prog.sk0"), 0);
    EXPECT_EQ(boxes, std::vector<Box>{});
    // Started in the archive directory, the program one argument after -e.
    EXPECT_EQ(sktest::ReadFile(flags / "sk-terminal.args"), archDir() + " -e " + archDir() + "/prog\n");
    EXPECT_EQ(sktest::NamesIn(arch()), kSetOnly);
    sktest::ExtractArchive(arch() / "TEST.sk3", root / "check");
    EXPECT_EQ(sktest::ReadFile(root / "check" / "data.txt"), "start\nwpisany wiersz\n");
}

TEST_F(RunnerMainTest, TerminalProgramWithNoTerminalEmulatorIsNamedAndNothingIsUnpacked)
{
    sktest::ScopedStandardInput noTerminal;
    MakeSet(kTerminalProgram);
    MarkAsTerminalProgram(arch() / "prog.sk0");
    const std::string sk2 = sktest::ReadFile(arch() / "TEST.sk2");
    const std::string sk3 = sktest::ReadFile(arch() / "TEST.sk3");
    sktest::TempDir noEmulators;
    sktest::ScopedEnv path("PATH", noEmulators.str().c_str());
    // Unset, or naming nothing that is there: the others are looked for.
    for (const char* chosen : {static_cast<const char*>(nullptr), "no-such-terminal"}) {
        sktest::ScopedEnv terminal("TERMINAL", chosen);
        boxes.clear();
        EXPECT_EQ(RunOn("prog.sk0"), 0);
        EXPECT_EQ(boxes,
                  (std::vector<Box>{{NoEmulatorText(archDir() + "/prog"), "Odwijacz", MB_OK | MB_ICONEXCLAMATION}}));
        EXPECT_EQ(sktest::NamesIn(arch()), kSetOnly);
        EXPECT_EQ(sktest::ReadFile(arch() / "TEST.sk2"), sk2);
        EXPECT_EQ(sktest::ReadFile(arch() / "TEST.sk3"), sk3);
    }
}

TEST_F(RunnerMainTest, ProgramThatFailsAtOnceWithoutATerminalIsNamedBeforeTheRepack)
{
    sktest::ScopedStandardInput noTerminal;
    // With the flag file the program fails only after more than a second.
    MakeSet("[ -e " + (flags / "slow").string() + " ] && sleep 1.3\n" + kTerminalProgram);
    std::vector<bool> unpackedAtTheBox;
    sktest::MessageBoxRecorder told(&SetMessageBoxHook, [&](const Box&) {
        unpackedAtTheBox.push_back(fs::exists(arch() / "prog"));
        return IDOK;
    });
    EXPECT_EQ(RunOn("prog.sk0"), 0);
    EXPECT_EQ(told.shown, (std::vector<Box>{{"Program " + archDir() +
                                                 "/prog zakończył pracę zaraz po uruchomieniu (kod 3).\r\n"
                                                 "Jeśli to program terminalowy, oznacz go w programie Sakwator "
                                                 "jako terminalowy.",
                                             "Odwijacz", MB_OK | MB_ICONEXCLAMATION}}));
    EXPECT_EQ(unpackedAtTheBox, std::vector<bool>{true});
    EXPECT_EQ(sktest::NamesIn(arch()), kSetOnly);

    // A failure after the first second is the program's own affair.
    told.shown.clear();
    sktest::WriteFile(flags / "slow", "");
    EXPECT_EQ(RunOn("prog.sk0"), 0);
    EXPECT_EQ(told.shown, std::vector<Box>{});
    EXPECT_EQ(sktest::NamesIn(arch()), kSetOnly);
}

TEST_F(RunnerMainTest, TerminalEmulatorThatFailsAtOnceIsNamedWithItsProgram)
{
    // As an emulator that finds no display ends.
    sktest::ScopedStandardInput noTerminal;
    const fs::path emulator = flags / "no-display-term";
    sktest::WriteScript(emulator, "exit 1\n");
    sktest::ScopedEnv terminal("TERMINAL", emulator.c_str());
    MakeSet(kTerminalProgram);
    MarkAsTerminalProgram(arch() / "prog.sk0");
    EXPECT_EQ(RunOn("prog.sk0"), 0);
    EXPECT_EQ(boxes, (std::vector<Box>{{"Emulator terminala " + emulator.string() + " z programem " + archDir() +
                                            "/prog zakończył pracę zaraz po uruchomieniu (kod 1).",
                                        "Odwijacz", MB_OK | MB_ICONEXCLAMATION}}));
    EXPECT_EQ(sktest::NamesIn(arch()), kSetOnly);
}
