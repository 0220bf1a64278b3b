// What the front ends say when the system refuses them a folder or a file,
// word for word. Root is refused nothing, so under root the programs run
// as the unprivileged user nobody (setpriv); otherwise as they are.
#include "zip_fixture.h"

#include "support/arj.h"
#include "support/temp_dir.h"
#include "support/zip_tools.h"

#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace sktest {
namespace {

constexpr mode_t kLink = 0120777;

class RefusedTextsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (geteuid() == 0) {
            setpriv_ = QStandardPaths::findExecutable("setpriv").toStdString();
            if (setpriv_.empty())
                GTEST_SKIP() << "setpriv is not installed: no unprivileged user to refuse";
        }
        // nobody has to reach the folder and to write into it.
        struct stat st {};
        ASSERT_EQ(stat(TestRoot().c_str(), &st), 0);
        rootMode_ = st.st_mode & 07777;
        ASSERT_EQ(chmod(TestRoot().c_str(), rootMode_ | 0711), 0);
        fs::permissions(dir_.path(), fs::perms::all);
        // Without arguments pkzip shows its use (16); a program that cannot
        // be started gives -1, one setpriv cannot start 126 or 127.
        if (Run("pkzip", "", nullptr) != 16)
            GTEST_SKIP() << "the unprivileged user cannot start " << SK_BIN_DIR << "/pkzip";
    }
    void TearDown() override
    {
        if (rootMode_)
            chmod(TestRoot().c_str(), rootMode_);
    }

    int Run(const std::string& program, const std::string& params, std::string* output, const fs::path& in = {})
    {
        std::vector<std::string> args = SplitParams(params);
        const std::string file = std::string(SK_BIN_DIR) + "/" + program;
        const std::string where = (in.empty() ? dir_.path() : in).string();
        if (setpriv_.empty())
            return RunIn(where, file, args, output);
        args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", file});
        return RunIn(where, setpriv_, args, output);
    }
    // A run that fails and says exactly `said`.
    void ExpectRefused(const std::string& program, const std::string& params, const std::string& said,
                       const fs::path& in = {})
    {
        SCOPED_TRACE(program + " " + params);
        std::string output;
        EXPECT_NE(Run(program, params, &output, in), 0);
        EXPECT_EQ(output, said);
    }

    TempDir dir_;
    std::string setpriv_;
    mode_t rootMode_ = 0;
};

TEST_F(RefusedTextsTest, PkzipNamesTheFolderAndTheFileItMayNotRead)
{
    WriteFile(dir_ / "dane" / "x.txt", "x");
    WriteFile(dir_ / "tajne", "sekret");
    fs::permissions(dir_ / "dane", fs::perms::none);
    fs::permissions(dir_ / "tajne", fs::perms::none);

    ExpectRefused("pkzip", "-r -p a.zip dane",
                  "pkzip: nie mogę odczytać katalogu dane: brak uprawnień\n  Dodaję: dane/\n");
    ExpectRefused("pkzip", "b.zip tajne", "pkzip: nie mogę odczytać pliku tajne: brak uprawnień\n");
}

TEST_F(RefusedTextsTest, PkunzipNamesTheEntryItMayNotWriteAndKeepsWhatLiesThere)
{
    WriteZip(dir_ / "a.zip", {{"plik.txt", "nowy"}, {"lnk", "plik.txt", kLink}});
    // A folder nobody may not write to: neither the file nor the link comes.
    fs::create_directory(dir_ / "ro");
    fs::permissions(dir_ / "ro", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    ExpectRefused("pkunzip", "-d ../a.zip",
                  "pkunzip: plik.txt: nie mogę utworzyć pliku: brak uprawnień\n"
                  "pkunzip: lnk: nie mogę utworzyć dowiązania: brak uprawnień\n",
                  dir_ / "ro");
    EXPECT_TRUE(fs::is_empty(dir_ / "ro"));

    // A sticky folder: the new copy may be written, but not put over
    // another user's file, which stays as it was.
    if (setpriv_.empty())
        return; // every file here is the user's own
    fs::create_directory(dir_ / "st");
    fs::permissions(dir_ / "st", fs::perms::all | fs::perms::sticky_bit);
    WriteFile(dir_ / "st" / "plik.txt", "stary");
    ExpectRefused("pkunzip", "-d -o ../a.zip",
                  "pkunzip: plik.txt: nie mogę zapisać pliku: brak uprawnień\n  Rozpakowuję: lnk\n", dir_ / "st");
    EXPECT_EQ(ReadFile(dir_ / "st" / "plik.txt"), "stary");
    EXPECT_EQ(TreeOf(dir_ / "st"), (std::vector<std::string>{"lnk", "plik.txt"}));
}

} // namespace
} // namespace sktest
