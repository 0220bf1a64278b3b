// Whole runs on a file system without second links (link() refused by a
// preloaded library): the old archive of what changes is kept by a copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <unistd.h>

#include "archive_fixture.h"
#include "platform/core/files.h"
#include "platform/qt/messagebox.h"
#include "runner/runner_main.h"
#include "support/message_boxes.h"
#include "support/stand_in_packer.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Line `index` (0 based) of a descriptor set to text.
void SetLine(const fs::path& descriptor, std::size_t index, const std::string& text)
{
    std::istringstream in(sktest::ReadFile(descriptor));
    std::string bytes;
    std::size_t at = 0;
    for (std::string line; std::getline(in, line); ++at)
        bytes += (at == index ? text : line) + "\n";
    sktest::WriteFile(descriptor, bytes);
}

} // namespace

TEST(NoSecondLinks, AnUnprovenRepackLeavesTheOldArchiveWholeAndTheNextOpeningPacksFirst)
{
    sktest::TempDir root;
    const fs::path arch = root / "arch";
    // The file system here refuses second links, as this test's preload makes it.
    sktest::WriteFile(root / "a", "");
    ASSERT_NE(link((root / "a").c_str(), (root / "b").c_str()), 0) << "link_refused is not preloaded";

    sktest::StandInPacker stand(root.path());
    stand.SetMode("u:half"); // packs, then cuts the archive in half, and exits 0
    sktest::WriteFile(arch / "data.txt", "start\n");
    sktest::WriteScript(arch / "prog", "echo ran >> data.txt\n");
    sktest::MakeArchiveSet(arch, {"TEST", {{"prog", false}}, {"prog"}});
    const std::string old = sktest::ReadFile(arch / "TEST.sk3");
    SetLine(arch / "prog.sk0", 2, stand.str());
    // A packer of the user's profiles, so the descriptor names it without a question.
    sktest::WriteFile(fs::path(std::getenv("XDG_CONFIG_HOME")) / "Sakwator.ini",
                      "[ZIP]\nPlikPakowarki=" + stand.str() + "\n");

    const std::string cwd = platform::GetCurrentDir();
    sktest::MessageBoxRecorder boxes(&platform::SetMessageBoxHook);
    EXPECT_EQ(runner::RunnerMain({"odwijacz", (arch / "prog.sk0").string()}), 0);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0].rfind("Nie udało się rozpakować archiwum TEST.sk3", 0), 0u) << boxes.Texts()[0];
    EXPECT_EQ(sktest::ReadFile(arch / "TEST.sk3"), old);
    EXPECT_EQ(sktest::ReadFile(arch / "data.txt"), "start\nran\n");
    EXPECT_FALSE(fs::exists(arch / "TEST~.sk3"));

    // With arj itself the copy serves the same way, and goes with the run.
    SetLine(arch / "prog.sk0", 2, "arj");
    boxes.answers = {platform::IDYES};
    EXPECT_EQ(runner::RunnerMain({"odwijacz", (arch / "prog.sk0").string()}), 0);
    platform::SetCurrentDir(cwd);
    EXPECT_EQ(boxes.Texts().size(), 2u);
    EXPECT_EQ(sktest::NamesIn(arch), (std::vector<std::string>{"TEST.sk1", "TEST.sk2", "TEST.sk3", "prog.sk0"}));
    sktest::ExtractArchive(arch / "TEST.sk3", root / "check");
    EXPECT_EQ(sktest::ReadFile(root / "check" / "data.txt"), "start\nran\nran\n");
}
