// The proof of an archive set, with the real arj and the stand-in packer.
#include "set/set_proof.h"
#include "platform/core/process.h"

#include "proof_runs.h"
#include "support/arj.h"
#include "support/scoped_env.h"
#include "support/stand_in_packer.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace platform;
using namespace set;
namespace fs = std::filesystem;

namespace {

// Packs a small program directory into two archives with the real arj; tests then change the
// files, the archives or the unpacker and ask the proof what it finds. Request() and Runner() read
// the fields when they are used, so a test sets unpacker and files before it calls
// ProveArchiveSet.
class SetProofTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!sktest::HaveArj())
            GTEST_SKIP() << "arj is not installed";
        // The proof's temporary directories go below a folder of our own.
        fs::create_directories(tmp.path());
        // Set only after the skip check and kept in a member, so that it lasts through the test's
        // body. Tests can then look into tmp to see whether the proof left something behind.
        tmpEnv_ = std::make_unique<sktest::ScopedEnv>("TMPDIR", tmp.str().c_str());

        sktest::WriteFile(dir() / "prog", "program\n");
        sktest::WriteFile(dir() / "lib" / "core.dat", std::string(100000, 'c'));
        sktest::WriteFile(dir() / "lib" / "sub" / "more.dat", "more\n");
        sktest::WriteFile(dir() / "data.txt", "start\n");
        sktest::WriteFile(dir() / "save" / "game.sav", "level 1\n");
        Pack("arj", "a -r TEST.sk2 lib/* prog"); // folders first: arj quirk
        // The three files are prog, lib/core.dat and lib/sub/more.dat. Without this check an
        // archive that lacks one would show up later as a wrong result of the proof.
        ASSERT_EQ(sktest::ArjContents((dir() / "TEST.sk2").string()).size(), 3u);
        Pack("arj", "a -r TEST.sk3 save/* data.txt");
    }
    void Pack(const std::string& program, const std::string& params)
    {
        ASSERT_EQ(sktest::RunIn(dir().string(), program, sktest::SplitParams(params)), 0) << params;
    }

    // The stem has no extension; the archive names stand beside it in the order in which they are
    // to be unpacked.
    ProofRequest Request() const { return {dir().string(), {"TEST.sk2", "TEST.sk3"}, unpacker, "x -r -y TEST", files}; }

    // Runs the unpacker as a test: the exit status, or not started.
    RunUnpacker Runner()
    {
        // The call is recorded before the run, so calls also holds runs that fail or never start.
        // The lambda keeps this, and so must not outlive the test object.
        return [this](const std::string& program, const std::string& params, const std::string& where) {
            calls.push_back(params);
            workDirs.push_back(where);
            // The archive is the last parameter and is named relative to the working directory, so
            // it has to be there before the unpacker starts, whether the proof runs in place or in
            // a copy.
            EXPECT_TRUE(fs::exists(fs::path(where) / sktest::SplitParams(params).back())) << params;
            return sktest::RunUnpackerOnce(program, params, where);
        };
    }

    // The blank in the name is deliberate: a path that slipped into the parameters would be split
    // in two there.
    fs::path dir() const { return root / "app dir"; }

    sktest::TempDir root;
    sktest::TempDir tmp;
    std::string unpacker = "arj";
    // Folders are listed as well as files, relative to dir(). The order matters, because the first
    // failure is told in the order of this list.
    std::vector<std::string> files{"prog",     "lib",  "lib/core.dat", "lib/sub", "lib/sub/more.dat",
                                   "data.txt", "save", "save/game.sav"};
    std::vector<std::string> calls;
    std::vector<std::string> workDirs;

private:
    // Declared after the two temporary directories and therefore destroyed before them.
    std::unique_ptr<sktest::ScopedEnv> tmpEnv_;
};

} // namespace

TEST_F(SetProofTest, CleanSetIsProvenAndTheWorkDirectoryGoes)
{
    // An unpacker that is no arj unpacks into the copy (arj itself proves
    // in place: streamed_proof_test).
    sktest::StandInPacker copying(root.path());
    unpacker = copying.str();
    // The archive directory's blank never reaches the parameters.
    const ProofResult result = ProveArchiveSet(Request(), Runner());
    EXPECT_TRUE(result.Proven()) << ProofFailureText(result);
    EXPECT_EQ(calls, (std::vector<std::string>{"x -r -y TEST.sk2", "x -r -y TEST.sk3"}));
    ASSERT_EQ(workDirs.size(), 2u);
    // Both archives are unpacked into one directory, so that together they have to restore the
    // whole list.
    EXPECT_EQ(workDirs[0], workDirs[1]);
    EXPECT_EQ(fs::path(workDirs[0]).parent_path(), tmp.path());
    EXPECT_TRUE(fs::is_empty(tmp.path()));
    // The archives themselves are untouched.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir() / "TEST.sk2")));

    // An unpacker named relative to the archive directory is found there.
    sktest::StandInPacker stand(dir() / "tools", "unarj");
    unpacker = "tools/unarj";
    EXPECT_TRUE(ProveArchiveSet(Request(), Runner()).Proven());
    EXPECT_EQ(stand.Runs().size(), 2u);
}

TEST_F(SetProofTest, NamesTheFirstFileThatTheArchivesDoNotRestore)
{
    // missing tells a file that the archives lack from one that differs; failing counts both
    // kinds.
    struct Case {
        const char* what;
        std::function<void()> change;
        std::string first;
        bool missing;
        std::size_t failing;
    } cases[] = {
        {"same size, other content", [&] { sktest::WriteFile(dir() / "data.txt", "START\n"); }, "data.txt", false, 1},
        {"longer", [&] { sktest::WriteFile(dir() / "lib" / "sub" / "more.dat", "more!\n"); }, "lib/sub/more.dat", false,
         1},
        {"two new files",
         [&] {
             // Both files are appended to the request, new.txt first, so it is the one named while
             // failing counts 2.
             sktest::WriteFile(dir() / "new.txt", "n");
             sktest::WriteFile(dir() / "save" / "new.sav", "n");
             files.push_back("new.txt");
             files.push_back("save/new.sav");
         },
         "new.txt", true, 2},
        {"a file where a folder was",
         [&] {
             // A path that exists as another kind counts as different, not as missing. The request
             // shrinks to prog and save because save/game.sav is no longer on the disk.
             fs::remove_all(dir() / "save");
             sktest::WriteFile(dir() / "save", "x");
             files = {"prog", "save"};
         },
         "save", false, 1},
    };
    const std::vector<std::string> allFiles = files;
    for (const Case& c : cases) {
        // A case may have added to the list or replaced it, so every round starts from the full
        // one.
        files = allFiles;
        c.change();
        const ProofResult result = ProveArchiveSet(Request(), Runner());
        EXPECT_EQ(result.outcome, ProofResult::Outcome::FilesDiffer) << c.what;
        EXPECT_EQ(result.firstFile, c.first) << c.what;
        EXPECT_EQ(result.firstMissing, c.missing) << c.what;
        EXPECT_EQ(result.failing, c.failing) << c.what;
        // Put the directory back as the archives hold it.
        for (const char* leftover : {"new.txt", "save"})
            fs::remove_all(dir() / leftover);
        // TEST.sk3 brings back data.txt and the save folder just removed, TEST.sk2 brings back
        // lib/sub/more.dat. The runs have no input to answer from, so -y has to settle the
        // questions about overwriting.
        ASSERT_EQ(sktest::RunIn(dir().string(), "arj", {"x", "-r", "-y", "TEST.sk3"}), 0);
        ASSERT_EQ(sktest::RunIn(dir().string(), "arj", {"x", "-r", "-y", "TEST.sk2"}), 0);
    }
    EXPECT_TRUE(fs::is_empty(tmp.path()));
    files = allFiles;
    // Proves that the rounds above put the directory back; otherwise a later case could have
    // failed for an earlier one's change.
    EXPECT_TRUE(ProveArchiveSet(Request(), Runner()).Proven());
}

// Files enough to be compared side by side: the result is still told in
// the request's order.
TEST_F(SetProofTest, AWideSetTellsItsFailuresInTheRequestsOrder)
{
    std::vector<std::string> wide = sktest::WriteWideTree(dir() / "wide", 4, 30);
    Pack("arj", "a -r TEST.sk3 wide/*");
    for (std::string& path : wide)
        path = "wide/" + path;
    // The request now names only the wide tree. Both archives also hold other files, and those do
    // not count against the proof.
    files = wide;
    EXPECT_TRUE(ProveArchiveSet(Request(), Runner()).Proven());

    sktest::WriteFile(dir() / "wide" / "f03" / "file5.dat", "changed");
    sktest::WriteFile(dir() / "wide" / "f01" / "new.dat", "new");
    // Appended at the end, the new file comes after f03/file5.dat in the request although f01
    // sorts before f03. A result ordered by path, or by which comparison ended first, would name
    // the wrong file.
    files.push_back("wide/f01/new.dat");
    const ProofResult result = ProveArchiveSet(Request(), Runner());
    EXPECT_EQ(result.outcome, ProofResult::Outcome::FilesDiffer);
    EXPECT_EQ(result.firstFile, "wide/f03/file5.dat");
    EXPECT_FALSE(result.firstMissing);
    EXPECT_EQ(result.failing, 2u);
    EXPECT_EQ(result.different, std::vector<std::string>{"wide/f03/file5.dat"});
    EXPECT_EQ(result.missing, std::vector<std::string>{"wide/f01/new.dat"});
}

TEST_F(SetProofTest, ALinkCountsAsWhatItPointsTo)
{
    // arj stores a copy of what a link points to.
    sktest::WriteFile(root / "outside.txt", "start\n");
    fs::remove(dir() / "data.txt");
    // The link's target has the same bytes that data.txt had when it was packed, so the set is
    // still proven without packing again. The old file is removed first because a link cannot be
    // made over an existing name.
    fs::create_symlink(root / "outside.txt", dir() / "data.txt");
    EXPECT_TRUE(ProveArchiveSet(Request(), Runner()).Proven());
    // Only the target changes, not the link, and the proof still has to see it.
    sktest::WriteFile(root / "outside.txt", "changed\n");
    EXPECT_EQ(ProveArchiveSet(Request(), Runner()).firstFile, "data.txt");
}

TEST_F(SetProofTest, AnArchiveThatCannotBeUnpackedFailsTheProof)
{
    sktest::StandInPacker stand(root.path());
    // An empty exitStatus or text means that the case does not check it, not that the result has
    // none. started tells an unpacker that ran and failed from one that could not be run.
    struct Case {
        const char* what;
        std::function<void()> prepare;
        ProofResult::Outcome outcome;
        std::string archive;
        std::optional<int> exitStatus;
        bool started;
        std::string text;
    } cases[] = {
        {"unpacker exits 2",
         [&] {
             unpacker = stand.str();
             stand.SetMode("x:exit2");
         },
         ProofResult::Outcome::UnpackFailed, "TEST.sk2", 2, true,
         "Nie udało się rozpakować archiwum TEST.sk2 (program rozpakowujący zakończył pracę z kodem 2)."},
        {"unpacker killed",
         [&] {
             // A killed unpacker is told as status 137, which is the shell's 128 plus signal 9.
             unpacker = stand.str();
             stand.SetMode("x:killed");
         },
         ProofResult::Outcome::UnpackFailed, "TEST.sk2", 137, true, ""},
        {"unpacker missing", [&] { unpacker = (root / "no-such-unpacker").string(); },
         ProofResult::Outcome::UnpackFailed, "TEST.sk2", std::nullopt, false,
         "Nie udało się rozpakować archiwum TEST.sk2 (nie dało się uruchomić programu rozpakowującego)."},
        {"half an archive, packed with exit 0",
         [&] {
             // The old archive goes first so that the damaged one is made from nothing. Pack
             // itself asserts exit status 0, so the packer's status gives no hint and only
             // unpacking, here by the real arj, finds the damage.
             stand.SetMode("a:half");
             fs::remove(dir() / "TEST.sk3");
             Pack(stand.str(), "a -r TEST.sk3 save/* data.txt");
         },
         ProofResult::Outcome::UnpackFailed, "TEST.sk3", std::nullopt, true, ""},
        {"no .sk3", [&] { fs::remove(dir() / "TEST.sk3"); }, ProofResult::Outcome::ArchiveMissing, "TEST.sk3",
         std::nullopt, false, "Brak archiwum TEST.sk3."},
    };
    // The cases share one directory that is not restored between rounds. The two that spoil or
    // remove TEST.sk3 therefore come last; before them, TEST.sk2 is the first archive to fail.
    for (const Case& c : cases) {
        unpacker = "arj";
        calls.clear();
        c.prepare();
        const ProofResult result = ProveArchiveSet(Request(), Runner());
        EXPECT_EQ(result.outcome, c.outcome) << c.what;
        EXPECT_EQ(result.archive, c.archive) << c.what;
        EXPECT_EQ(result.run.started, c.started) << c.what;
        if (c.exitStatus) {
            EXPECT_EQ(result.run.exitStatus, c.exitStatus) << c.what;
        }
        if (!c.text.empty()) {
            EXPECT_EQ(ProofFailureText(result), c.text) << c.what;
        }
    }
    // The temporary directory is cleared after failed proofs too, not only after a passed one.
    EXPECT_TRUE(fs::is_empty(tmp.path()));
}

TEST_F(SetProofTest, APackerThatListsInsteadOfPackingLeavesTheChangeUnproven)
{
    sktest::StandInPacker stand(root.path());
    stand.SetMode("u:list");
    sktest::WriteFile(dir() / "data.txt", "changed\n");
    // The run ends with 0 although nothing was packed, so the packer's exit status cannot stand
    // for the proof.
    ASSERT_EQ(sktest::RunIn(dir().string(), stand.str(), {"u", "-r", "TEST.sk3", "data.txt"}), 0);
    EXPECT_EQ(stand.Runs(), std::vector<std::string>{"u -r TEST.sk3 data.txt"});
    const ProofResult result = ProveArchiveSet(Request(), Runner());
    EXPECT_EQ(result.outcome, ProofResult::Outcome::FilesDiffer);
    EXPECT_EQ(result.firstFile, "data.txt");
    // A real packing makes it whole ("a": "u" skips a change within the
    // archived file's second).
    ASSERT_EQ(sktest::RunIn(dir().string(), stand.str(), {"a", "-r", "TEST.sk3", "data.txt"}), 0);
    EXPECT_TRUE(ProveArchiveSet(Request(), Runner()).Proven());
}

TEST(ProofFailureText, TellsTheFirstFileAndHowManyFail)
{
    ProofResult result;
    // A fresh result gives no text, so callers may ask for it without looking at the outcome
    // first.
    EXPECT_EQ(ProofFailureText(result), "");
    result.outcome = ProofResult::Outcome::FilesDiffer;
    result.firstFile = "lib/core.dat";
    result.failing = 1;
    EXPECT_EQ(ProofFailureText(result), "Plik lib/core.dat różni się od swojej kopii w archiwum.");
    result.firstMissing = true;
    // The line with the count comes only when more than one file fails: with failing at 1 above,
    // the text ends after the first sentence.
    result.failing = 3;
    EXPECT_EQ(ProofFailureText(result), "Archiwum nie odtwarza pliku lib/core.dat.\r\nTakich plików jest 3.");
}
