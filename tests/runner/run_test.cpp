// The end of a run, phase by phase, with a stand-in host: its packer keeps
// archives as plain files of records, its user answers from a list, and
// the processes working in the directory are what the test says.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>

#include "platform/core/dialog_results.h"
#include "platform/qt/messagebox.h"
#include "set/set_files.h"
#include "runner/messages.h"
#include "runner/run.h"
#include "runner/unpacked_files.h"
#include "support/message_boxes.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace runner;
using platform::FolderUser;
using Box = sktest::ShownBox;

namespace {

using Files = std::map<std::string, std::string>; // path: content; a folder ends in "/"

// An archive as the stand-in packer writes it: a record a line pair.
std::string ArchiveBytes(const Files& files)
{
    std::string bytes;
    for (const auto& [path, content] : files)
        bytes += path + "\n" + std::to_string(content.size()) + "\n" + content;
    return bytes;
}

Files ArchiveFiles(const std::string& bytes)
{
    Files files;
    std::istringstream in(bytes);
    for (std::string path, size; std::getline(in, path) && std::getline(in, size);) {
        std::string content(std::stoul(size), '\0');
        in.read(content.data(), static_cast<std::streamsize>(content.size()));
        files[path] = content;
    }
    return files;
}

// Every entry below dir but the set files at its top, as the re-pack takes them.
Files FilesIn(const fs::path& dir)
{
    Files files;
    for (const auto& [path, state] : TakeSnapshot(dir.string()))
        files[state.kind == EntryState::Kind::Folder ? std::string(path) + "/" : std::string(path)] =
            state.kind == EntryState::Kind::Folder ? "" : sktest::ReadFile(dir / path);
    return files;
}

std::vector<std::string> NamesIn(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class StandInHost : public RunHost {
public:
    set::PackerRun RunPacker(const std::string& program, const std::string& params, const std::string& directory,
                             bool packing) override
    {
        runs.push_back(program + " " + params);
        std::istringstream words(params);
        std::string op, archive;
        words >> op >> archive;
        const fs::path path = fs::path(directory) / archive;
        if (packing) {
            if (packExit != 0)
                return {true, packExit};
            // What NAME.sk1 lists stays out, as the real line leaves it out.
            Files files = FilesIn(directory);
            std::istringstream listed(sktest::ReadFile(fs::path(directory) / "TEST.sk1"));
            for (std::string line; std::getline(listed, line);)
                std::erase_if(files, [&](const auto& file) {
                    return file.first == line + "/" || file.first.rfind(line + "/", 0) == 0;
                });
            if (packLosesChanges)
                files = ArchiveFiles(sktest::ReadFile(path));
            // A packer writes a new file and renames it over the old one.
            sktest::WriteFile(path.string() + ".new", ArchiveBytes(files));
            fs::rename(path.string() + ".new", path);
            return {true, 0};
        }
        if (!fs::exists(path) || archive == failUnpackOf)
            return {true, 1};
        for (const auto& [name, content] : ArchiveFiles(sktest::ReadFile(path))) {
            if (name.back() == '/')
                fs::create_directories(fs::path(directory) / name);
            else
                sktest::WriteFile(fs::path(directory) / name, content);
        }
        return {true, 0};
    }
    int Ask(const std::string& text, const std::string& caption, unsigned type) override
    {
        asked.push_back({text, caption, type});
        if (onAsk)
            onAsk(asked.back());
        if (!answers.empty()) {
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        }
        if ((type & platform::MB_TYPEMASK) != platform::MB_OK)
            ADD_FAILURE() << "unexpected question: " << text;
        return platform::IDOK;
    }
    std::vector<FolderUser> FolderUsers() override
    {
        ++fullLooks;
        return workers;
    }
    std::vector<FolderUser> StillWorking(const std::vector<FolderUser>& known) override
    {
        ++knownLooks;
        std::vector<FolderUser> still;
        for (const FolderUser& user : known)
            if (std::find(workers.begin(), workers.end(), user) != workers.end())
                still.push_back(user);
        return still;
    }
    void ShowWaitingFor(const std::vector<FolderUser>& users) override { shown.push_back(users); }
    void ShowWork(const std::string& text, const platform::CountedWork& work) override
    {
        works.push_back(text);
        platform::WorkCount count;
        if (text == stopWorkOf)
            count.Stop();
        work(count);
        if (text == runner::kDeletingText)
            deletedShare = count.Read().share;
    }

    int PackRuns() const
    {
        return static_cast<int>(
            std::count_if(runs.begin(), runs.end(), [](const std::string& run) { return run.rfind("pack ", 0) == 0; }));
    }

    std::vector<std::string> runs;
    int packExit = 0;
    std::string failUnpackOf;      // an archive whose unpacking fails
    bool packLosesChanges = false; // exit 0, but the archive keeps its old content
    std::vector<Box> asked;
    std::deque<int> answers;
    std::function<void(const Box&)> onAsk;
    std::vector<FolderUser> workers;
    std::vector<std::vector<FolderUser>> shown;
    int fullLooks = 0, knownLooks = 0;
    std::vector<std::string> works;     // the texts of the counted work, in order
    std::string stopWorkOf;             // the work whose "Przerwij" is pressed at once
    std::optional<double> deletedShare; // what the deletion's count showed at its end
};

const std::vector<std::string> kSetOnly{"TEST.sk1", "TEST.sk2", "TEST.sk3", "prog.sk0"};
const FolderUser kVim{4321, "vim"};

class RunTest : public testing::Test {
protected:
    void SetUp() override
    {
        session.ArchiveDir = fs::canonical(dir.path()).string();
        session.ArchiveName = "TEST";
        session.PackerIndex = 1;
        session.PackerExe = "pack";
        session.RepackParams = "a TEST.sk3";
        session.UnpackerExe = "unpack";
        session.UnpackParams = "x TEST";
        sktest::WriteFile(dir / "TEST.sk1", "lib\n");
        sktest::WriteFile(dir / "prog.sk0", "TEST\n");
        sktest::WriteFile(dir / "TEST.sk2", ArchiveBytes({{"lib/", ""}, {"lib/core.dat", "core\n"}}));
        sktest::WriteFile(dir / "TEST.sk3", ArchiveBytes({{"data.txt", "start\n"}}));
        run = std::make_unique<runner::Run>(session, host);
    }

    // The set unpacked, as the program finds it.
    void Open()
    {
        mark = RunMark::Claim(session.ArchiveDir, "TEST");
        ASSERT_TRUE(mark);
        ASSERT_TRUE(run->PrepareFiles(*mark));
        ASSERT_EQ(sktest::ReadFile(dir / "data.txt"), "start\n");
        ASSERT_EQ(sktest::ReadFile(dir / "lib" / "core.dat"), "core\n");
    }

    Files Archived() const { return ArchiveFiles(sktest::ReadFile(dir / "TEST.sk3")); }

    sktest::TempDir dir;
    RunnerSession session;
    StandInHost host;
    std::unique_ptr<runner::Run> run;
    std::unique_ptr<RunMark> mark;
};

} // namespace

TEST_F(RunTest, EndWaitsWhileAnotherProcessWorksInTheDirectoryAndSaysForWhom)
{
    Open();
    sktest::WriteFile(dir / "data.txt", "changed\n");

    // While a program or a descendant lives, nothing else is looked at.
    int programLooks = 0;
    EXPECT_FALSE(run->CheckEnd([&] { return ++programLooks, true; }));
    EXPECT_EQ(host.fullLooks, 0);

    host.workers = {kVim};
    const auto ended = [&] { return ++programLooks, false; };
    EXPECT_FALSE(run->CheckEnd(ended));
    EXPECT_FALSE(run->CheckEnd(ended));
    EXPECT_EQ(host.shown, (std::vector<std::vector<FolderUser>>{{kVim}}));
    // Once known, it is looked at alone, and the programs are not counted again.
    EXPECT_EQ(host.fullLooks, 1);
    EXPECT_EQ(host.knownLooks, 1);
    EXPECT_EQ(programLooks, 2);
    EXPECT_EQ(host.PackRuns(), 0);
    EXPECT_EQ(sktest::ReadFile(dir / "data.txt"), "changed\n");

    // It has gone: every process is looked at once more, then the run ends.
    host.workers.clear();
    EXPECT_TRUE(run->CheckEnd(ended));
    EXPECT_EQ(host.fullLooks, 2);
    EXPECT_EQ(host.shown.back(), std::vector<FolderUser>{});
    EXPECT_EQ(host.asked, std::vector<Box>{});
    EXPECT_EQ(NamesIn(dir.path()), kSetOnly);
    // Its count took its total from the proof's look at the directory.
    EXPECT_EQ(host.deletedShare, 1.0);
    EXPECT_EQ(Archived(), (Files{{"data.txt", "changed\n"}}));
    // The unpacking, the re-pack and the proof of the changing archive.
    EXPECT_EQ(host.runs, (std::vector<std::string>{"unpack x TEST.sk2", "unpack x TEST.sk3", "pack a TEST.sk3",
                                                   "unpack x TEST.sk3"}));
}

TEST_F(RunTest, FailedOrUnprovenRepackKeepsTheFilesTheMarkAndTheOldArchive)
{
    const std::string kept = "\r\nRozpakowane pliki nie zostały skasowane:\r\nzostają w katalogu ";
    struct Case {
        int exit;
        bool losesChanges;
        Box told;
        std::string notPutBack; // follows the text where the never-changing file cannot come back
    } cases[] = {
        {1,
         false,
         {"Archiwum TEST nie zostało uaktualnione (pakowarka zakończyła pracę z kodem 1)." + kept, "Odwijacz",
          platform::MB_OK | platform::MB_ICONEXCLAMATION}},
        {0,
         true,
         {"Plik data.txt różni się od swojej kopii w archiwum." + kept, "Błąd",
          platform::MB_OK | platform::MB_ICONEXCLAMATION}},
        // lib/core.dat went beside the proof, and NAME.sk2 does not unpack now.
        {0,
         true,
         {"Plik data.txt różni się od swojej kopii w archiwum." + kept, "Błąd",
          platform::MB_OK | platform::MB_ICONEXCLAMATION},
         "\r\nPoza plikiem lib/core.dat, skasowanym w czasie sprawdzania jako niezmieniony:\r\nnie udało się go "
         "przywrócić, jego kopia jest w archiwum TEST.sk2."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told.text);
        for (const std::string& name : NamesIn(dir.path()))
            if (name == "data.txt" || name == "lib" || name == "TEST.sk4")
                fs::remove_all(dir / name);
        sktest::WriteFile(dir / "TEST.sk3", ArchiveBytes({{"data.txt", "start\n"}}));
        const std::string old = sktest::ReadFile(dir / "TEST.sk3");
        host.asked.clear();
        run = std::make_unique<runner::Run>(session, host);
        Open();
        sktest::WriteFile(dir / "data.txt", "changed\n");
        host.packExit = c.exit;
        host.packLosesChanges = c.losesChanges;
        host.failUnpackOf = c.notPutBack.empty() ? "" : "TEST.sk2";
        EXPECT_TRUE(run->CheckEnd([] { return false; }));
        Box told = c.told;
        told.text += session.ArchiveDir + "." + c.notPutBack;
        EXPECT_EQ(host.asked, std::vector<Box>{told});
        EXPECT_EQ(sktest::ReadFile(dir / "TEST.sk3"), old);
        EXPECT_EQ(sktest::ReadFile(dir / "data.txt"), "changed\n");
        // The never-changing file is back from NAME.sk2, or the message says it is not.
        EXPECT_EQ(fs::exists(dir / "lib" / "core.dat"), c.notPutBack.empty());
        if (c.notPutBack.empty()) {
            EXPECT_EQ(sktest::ReadFile(dir / "lib" / "core.dat"), "core\n");
        }
        EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"TEST.sk1", "TEST.sk2", "TEST.sk3", "TEST.sk4",
                                                                 "data.txt", "lib", "prog.sk0"}));
        host.failUnpackOf.clear();
        EXPECT_FALSE(fs::exists(dir / "TEST~.sk3"));
        mark.reset();
        // The mark stays: the next opening sees the unfinished run.
        EXPECT_EQ(RunMark::Claim(session.ArchiveDir, "TEST")->found(), RunMark::Found::Running);
    }
}

TEST_F(RunTest, RecoveryWaitsForWhatWorksOnTheFilesOrEndsWithoutTouchingThem)
{
    // A killed runner left its mark and the files; its orphan still writes.
    {
        auto dead = RunMark::Claim(session.ArchiveDir, "TEST");
        ASSERT_TRUE(dead->SetPhase(RunPhase::Running));
    }
    const std::string markBytes = sktest::ReadFile(dir / "TEST.sk4");
    sktest::WriteFile(dir / "data.txt", "mine\n");
    host.workers = {kVim};
    const Box question{"W katalogu archiwum TEST\r\n" + session.ArchiveDir +
                           "\r\nsą pliki, które nie zostały spakowane.\r\nCzy spakować je najpierw do archiwum ?",
                       "Odwijacz", platform::MB_YESNO | platform::MB_ICONQUESTION};
    const Box busy{"W katalogu archiwum TEST\r\n" + session.ArchiveDir +
                       "\r\npracuje jeszcze: vim (4321).\r\nPliki zostaną spakowane, gdy skończy pracę: wtedy "
                       "wybierz Ponów.\r\nAnuluj kończy pracę Odwijacza i zostawia katalog bez zmian.",
                   "Odwijacz", platform::MB_RETRYCANCEL | platform::MB_ICONEXCLAMATION};

    // Anuluj: nothing is packed, deleted or written.
    host.answers = {platform::IDYES, platform::IDRETRY, platform::IDCANCEL};
    mark = RunMark::Claim(session.ArchiveDir, "TEST");
    EXPECT_FALSE(run->PrepareFiles(*mark));
    EXPECT_EQ(host.asked, (std::vector<Box>{question, busy, busy}));
    EXPECT_EQ(host.runs, std::vector<std::string>{});
    EXPECT_EQ(sktest::ReadFile(dir / "data.txt"), "mine\n");
    EXPECT_EQ(sktest::ReadFile(dir / "TEST.sk4"), markBytes);

    // Ponów once it has gone: packed, proven, deleted and unpacked afresh.
    host.asked.clear();
    host.answers = {platform::IDYES, platform::IDRETRY};
    host.onAsk = [&](const Box& box) {
        if (box == busy)
            host.workers.clear();
    };
    mark = RunMark::Claim(session.ArchiveDir, "TEST");
    EXPECT_TRUE(run->PrepareFiles(*mark));
    EXPECT_EQ(host.asked, (std::vector<Box>{question, busy}));
    EXPECT_EQ(Archived(), (Files{{"data.txt", "mine\n"}}));
    EXPECT_EQ(sktest::ReadFile(dir / "data.txt"), "mine\n");
    EXPECT_EQ(sktest::ReadFile(dir / "lib" / "core.dat"), "core\n");
}

TEST_F(RunTest, AStoppedDeletionKeepsTheMarkAndTheNextOpeningPacksWhatIsLeft)
{
    Open();
    sktest::WriteFile(dir / "data.txt", "start\nzmiana\n");
    host.stopWorkOf = runner::kDeletingText;
    EXPECT_TRUE(run->CheckEnd([] { return false; }));
    EXPECT_EQ(host.works, (std::vector<std::string>{"Sprawdzam spakowane pliki... poczekaj chwilkę...",
                                                    "Kasuję rozpakowane pliki... poczekaj chwilkę..."}));
    EXPECT_EQ(host.asked,
              (std::vector<Box>{{"Kasowanie rozpakowanych plików zostało przerwane: pozostałe pliki zostają w "
                                 "katalogu " +
                                     session.ArchiveDir +
                                     ".\r\nPrzy następnym otwarciu archiwum TEST "
                                     "Odwijacz zapyta, czy je spakować.",
                                 "Odwijacz", platform::MB_OK | platform::MB_ICONEXCLAMATION}}));
    EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"TEST.sk1", "TEST.sk2", "TEST.sk3", "TEST.sk4", "data.txt",
                                                             "lib", "prog.sk0"}));
    EXPECT_EQ(Archived().at("data.txt"), "start\nzmiana\n");

    // The mark stayed: the next opening asks, packs what is left and unpacks afresh.
    mark.reset();
    run = std::make_unique<runner::Run>(session, host);
    host.stopWorkOf.clear();
    host.asked.clear();
    host.answers = {platform::IDYES};
    mark = RunMark::Claim(session.ArchiveDir, "TEST");
    ASSERT_TRUE(mark);
    ASSERT_TRUE(run->PrepareFiles(*mark));
    ASSERT_EQ(host.asked.size(), 1u);
    EXPECT_EQ(host.asked[0].text, runner::UnfinishedRunQuestion(session));
    EXPECT_EQ(sktest::ReadFile(dir / "data.txt"), "start\nzmiana\n");
}

TEST_F(RunTest, ClosingSequenceAsksWhileNoEndCheckRuns)
{
    Open();
    sktest::WriteFile(dir / "data.txt", "changed\n");
    // A tick while a question is open does nothing.
    int ticksRefused = 0;
    host.onAsk = [&](const Box&) { ticksRefused += run->CheckEnd([] { return false; }) ? 0 : 1; };

    host.answers = {platform::IDNO};
    EXPECT_FALSE(run->ConfirmQuit());
    host.answers = {platform::IDCANCEL};
    EXPECT_FALSE(run->Close());
    EXPECT_FALSE(run->Ending());
    EXPECT_EQ(Archived(), (Files{{"data.txt", "changed\n"}}));
    EXPECT_EQ(sktest::ReadFile(dir / "data.txt"), "changed\n");
    // Nothing went before the question.
    EXPECT_EQ(sktest::ReadFile(dir / "lib" / "core.dat"), "core\n");

    host.answers = {platform::IDYES, platform::IDYES};
    EXPECT_TRUE(run->ConfirmQuit());
    EXPECT_TRUE(run->Close());
    EXPECT_EQ(NamesIn(dir.path()), kSetOnly);
    EXPECT_EQ(ticksRefused, 4);
    EXPECT_EQ(host.PackRuns(), 2);
    EXPECT_EQ(host.asked,
              (std::vector<Box>{
                  {kQuitQuestion, "Odwijacz", platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2},
                  {kDeleteQuestion, "Odwijacz", platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION},
                  {kQuitQuestion, "Odwijacz", platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2},
                  {kDeleteQuestion, "Odwijacz", platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION}}));
}

TEST_F(RunTest, RecoveryWhoseNeverChangingArchiveCannotBeUnpackedDeletesNothing)
{
    // Files left by a killed run; the never-changing archive is broken, so
    // nothing tells which files are its own and unchanged.
    {
        auto dead = RunMark::Claim(session.ArchiveDir, "TEST");
        ASSERT_TRUE(dead->SetPhase(RunPhase::Running));
    }
    sktest::WriteFile(dir / "data.txt", "mine\n");
    sktest::WriteFile(dir / "lib" / "core.dat", "core\n");
    const std::string sk3 = sktest::ReadFile(dir / "TEST.sk3");
    host.failUnpackOf = "TEST.sk2";
    host.answers = {platform::IDYES};
    mark = RunMark::Claim(session.ArchiveDir, "TEST");
    EXPECT_FALSE(run->PrepareFiles(*mark));
    ASSERT_EQ(host.asked.size(), 2u);
    EXPECT_EQ(host.asked[1].caption, "Błąd");
    EXPECT_EQ(host.asked[1].text.rfind("Nie udało się rozpakować archiwum TEST.sk2", 0), 0u) << host.asked[1].text;
    EXPECT_EQ(sktest::ReadFile(dir / "data.txt"), "mine\n");
    EXPECT_EQ(sktest::ReadFile(dir / "lib" / "core.dat"), "core\n");
    EXPECT_EQ(sktest::ReadFile(dir / "TEST.sk3"), sk3);
    EXPECT_TRUE(fs::exists(dir / "TEST.sk4"));
}
