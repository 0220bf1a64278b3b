/*
 * Checks how a document is led to the program that opens it, and how an Exec line becomes an
 * argument vector. The fixture gives each test a desktop made of files: Associate writes a desktop
 * entry and the mimeapps.list line that makes it the default, and FindExecutable or
 * AssociatedProgram then has to find its way through both. A return above 32 means success, as
 * with the Windows call, and the SE_ERR values are the failures. The associations lie in
 * directories that outlast a single test, so TearDown has to empty them.
 */
#include "platform/core/association.h"
#include "platform/core/desktop_entry.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The default script does nothing and succeeds, which is enough where a test looks a program up
// without running it.
void MakeExecutable(const fs::path& file, const std::string& script = "#!/bin/sh\nexit 0\n")
{
    sktest::WriteFile(file, script);
    fs::permissions(file, fs::perms::owner_all, fs::perm_options::replace);
}

// A desktop of our own: the test process's XDG dirs hold the associations;
// the system data dirs are replaced by one that holds only the MIME database.
class AssociationTest : public testing::Test {
protected:
    void SetUp() override
    {
        // These variables tell which desktop is running. Left set, they could make the answer
        // depend on the session the tests are started from.
        for (const char* var : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID"})
            unsetenv(var);
        // Both variables must be set before the fixture runs, because a path cannot be made from
        // the null pointer getenv gives for a missing one.
        config = std::getenv("XDG_CONFIG_HOME");
        data = std::getenv("XDG_DATA_HOME");
        fs::create_directories(applications());
        fs::create_directories(dir / "sysdata");
        // The link lets the installed MIME database still tell that notes.txt is text/plain, while
        // the machine's own applications folder stays out of sight.
        fs::create_directory_symlink("/usr/share/mime", dir / "sysdata" / "mime");
        setenv("XDG_DATA_DIRS", (dir / "sysdata").c_str(), 1);
    }
    void TearDown() override
    {
        // A test that never called Associate has no such file; fs::remove then just returns false.
        fs::remove(config / "mimeapps.list");
        fs::remove_all(applications());
        unsetenv("XDG_DATA_DIRS");
    }

    fs::path applications() const { return data / "applications"; }

    void Associate(const std::string& mime, const std::string& id, const std::string& entryBody)
    {
        fs::path entry = applications() / id;
        // The id keeps its dash in mimeapps.list while the file goes one folder down:
        // sksub-viewer.desktop is written to applications/sksub/viewer.desktop.
        if (id.rfind("sksub-", 0) == 0) // an entry in a vendor folder
            entry = applications() / "sksub" / id.substr(6);
        fs::create_directories(entry.parent_path());
        sktest::WriteFile(entry, "[Desktop Entry]\nType=Application\nName=Podgląd\n" + entryBody);
        sktest::WriteFile(config / "mimeapps.list", "[Default Applications]\n" + mime + "=" + id + ";\n");
    }

    sktest::TempDir dir;
    fs::path config, data;
};

TEST_F(AssociationTest, ExecutableFileGivesItself)
{
    MakeExecutable(dir / "prog");
    std::string result;
    EXPECT_GT(platform::FindExecutable("prog", dir.str(), result), 32);
    EXPECT_EQ(result, (dir / "prog").string());
    // A full path is taken as it is, so the folder argument does not matter even when it does not
    // exist.
    EXPECT_GT(platform::FindExecutable((dir / "prog").string(), "/nonexistent", result), 32);
    EXPECT_EQ(result, (dir / "prog").string());
}

TEST_F(AssociationTest, MissingFileOrFolderGivesErrorCode)
{
    // The old text shows that a failed search clears the result instead of leaving it alone.
    std::string result = "old";
    EXPECT_EQ(platform::FindExecutable("none.txt", dir.str(), result), platform::SE_ERR_FNF);
    EXPECT_EQ(result, "");
    EXPECT_EQ(platform::FindExecutable("none.txt", (dir / "nofolder").string(), result), platform::SE_ERR_PNF);
    EXPECT_EQ(platform::AssociatedProgram((dir / "nofolder" / "x.txt").string()).error, platform::SE_ERR_PNF);
}

TEST_F(AssociationTest, DocumentGivesItsAssociatedProgram)
{
    MakeExecutable(dir / "viewer");
    sktest::WriteFile(dir / "notes.txt", "plain text\n");
    const std::string exec = "Exec=" + (dir / "viewer").string() + " --open %f\n";
    // The same association is tried with a plain id and with one that stands for a file in a
    // vendor folder.
    for (const std::string id : {"sktest-viewer.desktop", "sksub-viewer.desktop"}) {
        SCOPED_TRACE(id);
        Associate("text/plain", id, exec);
        std::string result;
        EXPECT_GT(platform::FindExecutable("notes.txt", dir.str(), result), 32);
        EXPECT_EQ(result, (dir / "viewer").string());
        // FindExecutable gives the program alone; AssociatedProgram also gives its arguments, with
        // %f replaced by the document's full path.
        platform::AssociatedCommand command = platform::AssociatedProgram((dir / "notes.txt").string());
        EXPECT_EQ(command.error, 0);
        EXPECT_EQ(command.argv,
                  (std::vector<std::string>{(dir / "viewer").string(), "--open", (dir / "notes.txt").string()}));
    }
}

TEST_F(AssociationTest, ProgramOnPathIsFound)
{
    fs::create_directories(dir / "bin");
    MakeExecutable(dir / "bin" / "sktest-view");
    const std::string oldPath = std::getenv("PATH");
    // The new folder goes in front of the old PATH, so the bare name in Exec can be found while
    // the system's tools stay within reach.
    setenv("PATH", ((dir / "bin").string() + ":" + oldPath).c_str(), 1);
    sktest::WriteFile(dir / "notes.txt", "plain text\n");
    Associate("text/plain", "sktest-view.desktop", "Exec=sktest-view %U\n");
    std::string result;
    EXPECT_GT(platform::FindExecutable((dir / "notes.txt").string(), "", result), 32);
    EXPECT_EQ(result, (dir / "bin" / "sktest-view").string());

    // An entry whose program is nowhere is no association.
    Associate("text/plain", "sktest-gone.desktop", "Exec=sktest-no-such-program %f\n");
    EXPECT_EQ(platform::FindExecutable((dir / "notes.txt").string(), "", result), platform::SE_ERR_NOASSOC);
    EXPECT_EQ(result, "");
    // The EXPECT checks above do not leave the function when they fail, so PATH is put back in
    // that case too.
    setenv("PATH", oldPath.c_str(), 1);
}

TEST_F(AssociationTest, TypeWithoutDefaultHasNoAssociation)
{
    // A MIME type of our own that no application claims.
    fs::path packages = data / "mime" / "packages";
    fs::create_directories(packages);
    sktest::WriteFile(packages / "sktest.xml",
                      "<?xml version=\"1.0\"?>\n"
                      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                      "  <mime-type type=\"application/x-sktest-orphan\">\n"
                      "    <comment>orphan</comment><glob pattern=\"*.skorphan\"/>\n"
                      "  </mime-type>\n</mime-info>\n");
    // The XML counts only once it is compiled into the database. Without that step .skorphan would
    // be an unknown name and the test would prove nothing, hence ASSERT.
    ASSERT_EQ(std::system(("update-mime-database " + (data / "mime").string() + " >/dev/null 2>&1").c_str()), 0);
    sktest::WriteFile(dir / "data.skorphan", std::string("\x01\x02\x03", 3));
    std::string result;
    EXPECT_EQ(platform::FindExecutable("data.skorphan", dir.str(), result), platform::SE_ERR_NOASSOC);
    EXPECT_EQ(result, "");
    fs::remove_all(data / "mime");
}

TEST(ExecLine, FieldCodesAndQuoting)
{
    struct Case {
        std::string exec;
        std::vector<std::string> argv;
    };
    // A line with no file code gets the document appended. Codes such as %d and %m vanish without
    // leaving an empty argument, %% becomes one percent sign, and %i turns into two arguments,
    // --icon and the name. The document's path has a space in it to show that it is put in after
    // the line is split.
    const Case cases[] = {
        {"viewer %f", {"viewer", "/d/a b.txt"}},
        {"viewer", {"viewer", "/d/a b.txt"}},
        {"viewer --file=%u -x", {"viewer", "--file=/d/a b.txt", "-x"}},
        {"\"/opt/my app/run\" \"a \\\"q\\\" \\$x\" %F", {"/opt/my app/run", "a \"q\" $x", "/d/a b.txt"}},
        {"viewer %d %D %n %N %v %m %f", {"viewer", "/d/a b.txt"}},
        {"viewer 100%% %f", {"viewer", "100%", "/d/a b.txt"}},
        {"viewer %i --title %c %k %f",
         {"viewer", "--icon", "ikona", "--title", "Podgląd", "/e/v.desktop", "/d/a b.txt"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exec);
        EXPECT_EQ(platform::ExpandExecLine(c.exec, "/d/a b.txt", "Podgląd", "ikona", "/e/v.desktop"), c.argv);
    }
    // With no icon given, %i yields nothing at all, not a lone --icon.
    EXPECT_EQ(platform::ExpandExecLine("viewer %i %f", "/f"), (std::vector<std::string>{"viewer", "/f"}));
}

} // namespace
