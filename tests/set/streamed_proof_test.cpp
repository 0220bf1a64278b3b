// The proof in place, with the real arj and our own pkzip and pkunzip: a
// sound set is proven without a copy; every fault gives the outcome that
// the copy's proof gives.
#include "set/arj_steps.h"
#include "set/set_proof.h"
#include "set/streamed_proof.h"
#include "platform/core/conventions.h"
#include "platform/core/process.h"

#include "proof_runs.h"
#include "support/arj.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <zlib.h>

using namespace platform;
using namespace set;
namespace fs = std::filesystem;
using Names = std::vector<std::string>;

namespace {

// Prepares one directory that can be packed either by arj into two archives or by our pkzip into
// one. A test calls PackWithArj or PackWithPkzip first, since they also set the unpacker and stem
// that Request() hands on. The runner records where each run took place, which shows whether the
// proof needed a copy.
class StreamedProofTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!sktest::HaveArj())
            GTEST_SKIP() << "arj is not installed";
        // The proof's own files go below a folder of ours.
        fs::create_directories(tmp.path());
        tmpEnv_ = std::make_unique<sktest::ScopedEnv>("TMPDIR", tmp.str().c_str());

        sktest::WriteFile(dir() / "prog", "program\n");
        sktest::WriteFile(dir() / "lib" / "core.dat", std::string(100000, 'c'));
        sktest::WriteFile(dir() / "lib" / "sub" / "more.dat", "more\n");
        sktest::WriteFile(dir() / "data.txt", "start\n");
        sktest::WriteFile(dir() / "save" / "game.sav", std::string(300000, 's') + "level 1\n");
        // A dot-name at the top level, which needs steps of its own when arj packs or unpacks it.
        sktest::WriteFile(dir() / ".cfg", "hidden\n");
    }
    // The set as the builder's arj makes it, the top-level dot-name through
    // its staging folder.
    void PackWithArj()
    {
        unpacker = "arj";
        stem = "x -r -y TEST";
        for (const char* params : {"a -r TEST.sk2 lib/* prog", "a -r TEST.sk3 save/* data.txt .cfg"}) {
            // One command may become several arj runs, each with its own directory and parameters,
            // so they are run one after another here instead of by a single call.
            const ArjSteps steps("arj", params, dir().string());
            for (const PackerStep& step : steps.steps())
                ASSERT_EQ(sktest::RunIn(step.directory, "arj", sktest::SplitParams(step.params)), 0) << step.params;
        }
    }

    // One archive by our pkzip, unpacked by our pkunzip as the ZIP profile has it.
    void PackWithPkzip()
    {
        unpacker = "pkunzip.exe";
        stem = "-e -d -o -Jhrs TEST";
        // The packer is taken from the program's own directory, not from the search path. The * is
        // passed as it is, since no shell expands it.
        ASSERT_EQ(sktest::RunIn(dir().string(), JoinPath(ProgramDirectory(), "pkzip"),
                                sktest::SplitParams("-u -en -Jhrs -whs -r -P TEST.sk3 *")),
                  0);
        // With a single archive in the request, a proof in place takes one run of the unpacker.
        archives = {"TEST.sk3"};
    }

    ProofRequest Request() const { return {dir().string(), archives, unpacker, stem, files}; }

    // Runs the unpacker as the programs' waits run it (arj's steps around
    // its dot-names) and records how; a run may be made to stop.
    RunUnpacker Runner()
    {
        return [this](const std::string& program, const std::string& params, const std::string& where) {
            // What is recorded are the parameters the proof asked for, once per request, not the
            // steps that arj may need for them. The expected lists in the tests depend on that.
            calls.push_back(params);
            workDirs.push_back(where);
            const ArjSteps steps(program, params, where);
            return RunArjSteps(steps, PackerRun{true, 0, 0}, where, [&](const PackerStep& step) {
                PackerRun run = sktest::RunUnpackerOnce(program, step.params, step.directory);
                // Only a run that really started is marked as stopped; one that could not start
                // keeps its own failure.
                if (run.started)
                    run.stopped = stopRuns;
                return run;
            });
        };
    }

    // Whether the proof made a copy: a run in a directory of its own.
    bool MadeACopy() const
    {
        // Runs in place use dir() itself, so one other directory is enough to tell a copy. The
        // answer covers all runs since workDirs was last cleared, so tests clear it between
        // proofs.
        for (const std::string& where : workDirs)
            if (where != dir().string())
                return true;
        return false;
    }

    fs::path dir() const { return root / "app dir"; }

    sktest::TempDir root;
    sktest::TempDir tmp;
    std::string unpacker;
    std::string stem;
    Names archives{"TEST.sk2", "TEST.sk3"};
    Names files{"prog",     "lib",  "lib/core.dat",  "lib/sub", "lib/sub/more.dat",
                "data.txt", "save", "save/game.sav", ".cfg"};
    Names calls;
    Names workDirs;
    bool stopRuns = false;

private:
    std::unique_ptr<sktest::ScopedEnv> tmpEnv_;
};

// The first byte of data's copy in an archive that stores it as it is.
std::streamoff StoredAt(const fs::path& archive, const std::string& data)
{
    std::ifstream in(archive, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Finds the data only where the archive keeps it uncompressed, and gives the first place if
    // there are several. The caller has to check for -1 before using the offset.
    const std::size_t at = bytes.find(data);
    return at == std::string::npos ? -1 : static_cast<std::streamoff>(at);
}

// Changes one byte and leaves the file's length as it was. The XOR with 0x20 turns the s of
// "start" into S.
void FlipByte(const fs::path& file, std::streamoff at)
{
    std::fstream io(file, std::ios::in | std::ios::out | std::ios::binary);
    io.seekg(at);
    char c = 0;
    io.get(c);
    // Reading moved the position one byte on, so it is set back before writing. A file stream also
    // needs a seek between a read and a write.
    io.seekp(at);
    io.put(static_cast<char>(c ^ 0x20));
}

} // namespace

TEST_F(StreamedProofTest, ASoundArjSetIsProvenByItsOwnTestsWithoutACopy)
{
    PackWithArj();
    const ProofResult result = ProveArchiveSet(Request(), Runner());
    EXPECT_TRUE(result.Proven()) << ProofFailureText(result);
    // The archives are only tested (t), not unpacked (x), and the parameters carry no trace of the
    // dot-name's steps.
    EXPECT_EQ(calls, (Names{"t -y TEST.sk2", "t -y TEST.sk3"}));
    EXPECT_FALSE(MadeACopy());
    EXPECT_TRUE(fs::is_empty(tmp.path()));
}

// Each fault ends as the copy's proof ends it: the proof in place does not
// pass, and the copy tells what differs.
TEST_F(StreamedProofTest, EveryFaultOfAnArjSetGetsTheCopysOutcome)
{
    PackWithArj();
    // first has two meanings: the file for FilesDiffer, otherwise the archive. missing is left out
    // where it is false.
    struct Case {
        const char* what;
        std::function<void()> change;
        ProofResult::Outcome outcome;
        std::string first; // FilesDiffer: the first file; UnpackFailed: the archive
        bool missing = false;
    } cases[] = {
        {"same size, other content", [&] { sktest::WriteFile(dir() / "data.txt", "START\n"); },
         ProofResult::Outcome::FilesDiffer, "data.txt"},
        {"the dot-name changed", [&] { sktest::WriteFile(dir() / ".cfg", "HIDDEN\n"); },
         ProofResult::Outcome::FilesDiffer, ".cfg"},
        {"longer", [&] { sktest::WriteFile(dir() / "lib" / "sub" / "more.dat", "more!\n"); },
         ProofResult::Outcome::FilesDiffer, "lib/sub/more.dat"},
        {"a new file",
         [&] {
             sktest::WriteFile(dir() / "save" / "new.sav", "n");
             // The file is put on the disk and in the request, but in neither archive, so it is
             // the one expected to be missing.
             files.push_back("save/new.sav");
         },
         ProofResult::Outcome::FilesDiffer, "save/new.sav", true},
        {"an archived byte damaged, the files as packed",
         [&] {
             const fs::path archive = dir() / "TEST.sk3";
             // arj stores what does not shrink as it is: data.txt's bytes.
             const std::streamoff at = StoredAt(archive, "start\n");
             // Without the check a compressed entry would give -1 and the flip would go astray.
             // The assertion leaves only this lambda; the loop goes on and still compares the
             // outcome.
             ASSERT_GE(at, 0);
             FlipByte(archive, at);
         },
         ProofResult::Outcome::UnpackFailed, "TEST.sk3"},
        {"no .sk3", [&] { fs::remove(dir() / "TEST.sk3"); }, ProofResult::Outcome::ArchiveMissing, "TEST.sk3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Names allFiles = files;
        // The good archive is kept in root, outside the directory being proven. It is needed for
        // the case that damages TEST.sk3 and for the one that deletes it.
        fs::copy_file(dir() / "TEST.sk3", root / "TEST.sk3.good", fs::copy_options::overwrite_existing);
        const std::string data = sktest::ReadFile(dir() / "data.txt");
        const std::string cfg = sktest::ReadFile(dir() / ".cfg");
        const std::string more = sktest::ReadFile(dir() / "lib" / "sub" / "more.dat");
        // Cleared in each round, so that MadeACopy speaks of this proof alone.
        calls.clear();
        workDirs.clear();
        c.change();
        const ProofResult result = ProveArchiveSet(Request(), Runner());
        EXPECT_EQ(result.outcome, c.outcome);
        // A difference in the files has to lead to a copy, which then names the file. For the
        // other outcomes only the archive is checked, not how the proof came to it.
        if (c.outcome == ProofResult::Outcome::FilesDiffer) {
            EXPECT_EQ(result.firstFile, c.first);
            EXPECT_EQ(result.firstMissing, c.missing);
            EXPECT_EQ(result.failing, 1u);
            EXPECT_TRUE(MadeACopy());
        } else {
            EXPECT_EQ(result.archive, c.first);
        }
        // Back as the archives hold it.
        files = allFiles;
        // Removing a file that is not there is no error, so the same cleaning serves all the
        // cases.
        fs::remove(dir() / "save" / "new.sav");
        fs::copy_file(root / "TEST.sk3.good", dir() / "TEST.sk3", fs::copy_options::overwrite_existing);
        sktest::WriteFile(dir() / "data.txt", data);
        sktest::WriteFile(dir() / ".cfg", cfg);
        sktest::WriteFile(dir() / "lib" / "sub" / "more.dat", more);
    }
    EXPECT_TRUE(fs::is_empty(tmp.path()));
    calls.clear();
    workDirs.clear();
    // With everything put back the set passes in place again, which shows that the copies above
    // came from the faults and not from a leftover of an earlier round.
    EXPECT_TRUE(ProveArchiveSet(Request(), Runner()).Proven());
    EXPECT_FALSE(MadeACopy());
}

TEST_F(StreamedProofTest, AStoppedArjRunOrComparisonIsNotTriedAgain)
{
    PackWithArj();
    stopRuns = true;
    ProofResult result = ProveArchiveSet(Request(), Runner());
    // A stopped run is told as a failed unpacking with run.stopped set. The single recorded call
    // shows that neither TEST.sk3 nor a copy was tried after it.
    EXPECT_EQ(result.outcome, ProofResult::Outcome::UnpackFailed);
    EXPECT_EQ(result.archive, "TEST.sk2");
    EXPECT_TRUE(result.run.stopped);
    EXPECT_EQ(calls, Names{"t -y TEST.sk2"});

    stopRuns = false;
    calls.clear();
    // Stands in for a display whose user has already stopped: the work is still called, but with a
    // count that is stopped from the start.
    const ShowWork stopped = [](const CountedWork& work) {
        WorkCount count;
        count.Stop();
        work(count);
    };
    result = ProveArchiveSet(Request(), Runner(), stopped);
    EXPECT_EQ(result.outcome, ProofResult::Outcome::Stopped);
    // The stop came before an unpacker was started, and unlike a stopped run it has an outcome of
    // its own.
    EXPECT_TRUE(calls.empty());

    // Stopped in the wait for the CRC-32s, which ran beside the tests.
    calls.clear();
    int waits = 0;
    const ShowWork stoppedAfterTheTests = [&](const CountedWork& work) {
        WorkCount count;
        // The first wait goes through and the second is stopped. The counter lives outside the
        // lambda because the proof calls it once for each wait.
        if (++waits > 1)
            count.Stop();
        work(count);
    };
    result = ProveArchiveSet(Request(), Runner(), stoppedAfterTheTests);
    EXPECT_EQ(result.outcome, ProofResult::Outcome::Stopped);
    // Both archives passed their tests before the stop, yet the set does not count as proven, and
    // the proof does not fall back to a copy.
    EXPECT_EQ(calls, (Names{"t -y TEST.sk2", "t -y TEST.sk3"}));
    EXPECT_FALSE(MadeACopy());
}

// What the proof takes for arj's stored CRC-32.
TEST(SumFile, IsZipsAndArjsCrc32OfTheBytesALinkPointsTo)
{
    sktest::TempDir dir;
    // The text is 700003 bytes long, and its different ending makes a sum that misses the last
    // bytes come out wrong.
    const std::string bytes = std::string(700000, 'x') + "end";
    sktest::WriteFile(dir / "file", bytes);
    fs::create_symlink(dir / "file", dir / "link");
    // The inner call with Z_NULL gives zlib's starting value, from which the sum over the whole
    // text is built in one go.
    const auto expected = static_cast<std::uint32_t>(
        crc32_z(crc32_z(0, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
    for (const char* name : {"file", "link"}) {
        const FileSum sum = SumFile((dir / name).string());
        ASSERT_TRUE(sum.read) << name;
        EXPECT_EQ(sum.crc, expected) << name;
        // For the link this is the size of the file behind it, not the length of the link's own
        // path.
        EXPECT_EQ(sum.size, bytes.size()) << name;
    }
    // A directory or a missing path is reported through read and not by an exception, so a caller
    // has to look at read before using crc or size.
    EXPECT_FALSE(SumFile(dir.str()).read);
    EXPECT_FALSE(SumFile((dir / "missing").string()).read);
    // This is the usual check value of CRC-32, so the expected sums above rest on the same CRC.
    EXPECT_EQ(crc32_z(0, reinterpret_cast<const Bytef*>("123456789"), 9), 0xCBF43926u);
}

TEST_F(StreamedProofTest, OurPkunzipComparesInPlaceAndTheCopyTellsADifference)
{
    PackWithPkzip();
    ProofResult result = ProveArchiveSet(Request(), Runner());
    EXPECT_TRUE(result.Proven()) << ProofFailureText(result);
    ASSERT_EQ(calls.size(), 1u);
    // Our pkunzip gets the archive and, behind the @, a list file in the temporary directory. The
    // end of that file's name is left open, so only the start of the line is compared.
    EXPECT_TRUE(calls[0].starts_with("--porownaj -e -d -o -Jhrs TEST.sk3 @" + tmp.str() + "/sakwator-lista-"))
        << calls[0];
    EXPECT_FALSE(MadeACopy());
    EXPECT_TRUE(fs::is_empty(tmp.path()));

    // An empty first means that the proof has to pass in place.
    struct Case {
        const char* what;
        std::function<void()> change;
        std::string first;
        bool missing;
    } cases[] = {
        {"same size, other content", [&] { sktest::WriteFile(dir() / "data.txt", "START\n"); }, "data.txt", false},
        {"a folder emptied",
         [&] {
             fs::remove_all(dir() / "lib" / "sub");
             fs::create_directory(dir() / "lib" / "sub");
             // The cases build on each other without being reset. Here data.txt still holds the
             // first case's change, and cutting the request to lib/sub keeps it out of this round
             // and the next, where nowy.txt has to be the first failure.
             files = {"lib/sub"};
         },
         "", false},
        {"a file the archive lacks",
         [&] {
             sktest::WriteFile(dir() / "nowy.txt", "nowy\n");
             files.push_back("nowy.txt");
         },
         "nowy.txt", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls.clear();
        workDirs.clear();
        c.change();
        result = ProveArchiveSet(Request(), Runner());
        // An emptied folder is still restored as a folder: the proof
        // passes in place, as the copy's would.
        if (c.first.empty()) {
            EXPECT_TRUE(result.Proven()) << ProofFailureText(result);
            EXPECT_FALSE(MadeACopy());
            continue;
        }
        EXPECT_EQ(result.outcome, ProofResult::Outcome::FilesDiffer);
        EXPECT_EQ(result.firstFile, c.first);
        EXPECT_EQ(result.firstMissing, c.missing);
        // One run compares in place and fails, the second unpacks into the copy that names the
        // file.
        EXPECT_EQ(calls.size(), 2u);
        EXPECT_TRUE(MadeACopy());
    }
    EXPECT_TRUE(fs::is_empty(tmp.path()));
}
