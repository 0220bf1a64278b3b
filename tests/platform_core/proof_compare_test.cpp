// The proof's comparison of a wide set, side by side on the helper threads,
// with an unpacker that copies what the archive would hold.
#include "set/set_proof.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

TEST(ProofComparison, AWideSetIsComparedWholeAndTellsItsFailuresInOrder)
{
    sktest::TempDir dir, archived;
    std::vector<std::string> files = sktest::WriteWideTree(dir.path(), 6, 40);
    fs::copy(dir.path(), archived.path(), fs::copy_options::recursive);
    sktest::WriteFile(dir / "TEST.sk2", "archive");
    // The "unpack" copies what was archived into the proof's work directory.
    const set::RunUnpacker copy = [&](const std::string&, const std::string&, const std::string& workDir) {
        fs::copy(archived.path(), workDir, fs::copy_options::recursive | fs::copy_options::skip_existing);
        return set::PackerRun{.started = true, .exitStatus = 0};
    };
    const set::ProofRequest request{dir.str(), {"TEST.sk2"}, "kopiuj", "TEST.sk2", files};
    EXPECT_TRUE(set::ProveArchiveSet(request, copy).Proven());

    sktest::WriteFile(archived / "f04" / "file7.dat", "changed");
    fs::remove(archived / "f01" / "file3.dat");
    const set::ProofResult result = set::ProveArchiveSet(request, copy);
    EXPECT_EQ(result.outcome, set::ProofResult::Outcome::FilesDiffer);
    EXPECT_EQ(result.firstFile, "f01/file3.dat");
    EXPECT_EQ(result.missing, std::vector<std::string>{"f01/file3.dat"});
    EXPECT_EQ(result.different, std::vector<std::string>{"f04/file7.dat"});
}
