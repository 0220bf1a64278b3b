// The programs as `cmake --install` lays them out, run from the prefix.
#include "regedit/desktop_fixture.h"
#include "runner/archive_fixture.h"
#include "support/arj.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <algorithm>
#include <csignal>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The prefix and library folder are fixed when the test is compiled. kPrefix must stay first,
// since the other two are built from it in the order of their definitions.
const fs::path kPrefix = SK_INSTALL_PREFIX;
const fs::path kBin = kPrefix / "bin";
const fs::path kLib = kPrefix / SK_INSTALL_LIBDIR;

bool IsElf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    // A file shorter than four bytes sets the stream's fail state and so counts as no ELF file.
    // The literal is split because "\x7fELF" would take the E as another digit of the hex escape.
    return in && std::string(magic, 4) == "\x7f"
                                          "ELF";
}

std::vector<fs::path> ElfFilesBelow(const fs::path& root)
{
    std::vector<fs::path> files;
    // Symbolic links are skipped, so that a library is not listed again under its linked name.
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() && !entry.is_symlink() && IsElf(entry.path()))
            files.push_back(entry.path());
    return files;
}

// The values of the dynamic section's RPATH and RUNPATH entries, split at ":".
std::vector<std::string> RunPaths(const std::string& dynamicSection)
{
    std::vector<std::string> paths;
    std::istringstream lines(dynamicSection);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("(RUNPATH)") == std::string::npos && line.find("(RPATH)") == std::string::npos)
            continue;
        // readelf puts the value in brackets: a line ending in [$ORIGIN/../lib:/opt/x] gives
        // "$ORIGIN/../lib" and "/opt/x".
        const std::size_t open = line.find('['), close = line.rfind(']');
        std::istringstream list(line.substr(open + 1, close - open - 1));
        for (std::string path; std::getline(list, path, ':');)
            paths.push_back(path);
    }
    return paths;
}

// The files that a running process has mapped, from /proc/PID/maps.
std::string MappedFiles(qint64 pid)
{
    // When the process is already gone the file does not open and the result is empty, which a
    // polling caller takes as "not yet".
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A set as the builder makes it with ARJ in app: prog, which writes the
// folder it runs in into ran, never changes, dane.txt does. The set's names.
std::vector<std::string> MakeRecordingSet(const fs::path& app, const fs::path& ran)
{
    fs::create_directories(app);
    // ran has to lie outside app. Inside it, the script's own output would change the list of
    // names that the tests compare after the run.
    sktest::WriteScript(app / "prog", "echo \"$(pwd)\" > '" + ran.string() + "'\n");
    sktest::WriteFile(app / "dane.txt", "dane\n");
    sktest::MakeArchiveSet(app, {"GRA", {{"prog", false}}, {"prog"}});
    // The names are taken before any run. Finding the same list afterwards shows that the runner
    // left no unpacked file behind and lost none of the set.
    return sktest::NamesIn(app);
}

TEST(InstalledLayout, ProgramsSideBySideLibrariesAndDesktopFiles)
{
    for (const char* program : {"sakwator", "odwijacz", "sakwator-regedit", "pkzip", "pkunzip"})
        EXPECT_TRUE(fs::is_regular_file(kBin / program)) << program;
    EXPECT_TRUE(fs::is_regular_file(kLib / "libguzikbox.so.2.0"));
    // The link's text is compared, not where it leads: it must be a bare file name, so that it
    // still holds when the tree is moved.
    EXPECT_EQ(fs::read_symlink(kLib / "libguzikbox.so.2"), "libguzikbox.so.2.0");
    EXPECT_TRUE(fs::is_regular_file(kLib / "sakwator" / "libsakwator-ui.so"));
    const fs::path share = kPrefix / "share";
    for (const char* file : {"sakwator/sakwator.html", "applications/sakwator.desktop", "applications/odwijacz.desktop",
                             "mime/packages/sakwator.xml", "icons/hicolor/32x32/apps/sakwator.png",
                             "icons/hicolor/32x32/apps/odwijacz.png",
                             "icons/hicolor/32x32/mimetypes/application-x-sakwator-sk0.png", "doc/sakwator/copyright"})
        EXPECT_TRUE(fs::is_regular_file(share / file)) << file;
    EXPECT_EQ(sktest::ReadFile(share / "doc/sakwator/copyright"), sktest::ReadFile(SK_SOURCE_DIR "/LICENSE"));
}

TEST(InstalledLayout, NoBuildTreePathInTheDynamicSections)
{
    const std::vector<fs::path> files = ElfFilesBelow(kPrefix);
    // Five programs and two libraries make seven. Without this floor an empty or wrong prefix
    // would pass, as the loop would have nothing to check.
    ASSERT_GE(files.size(), 7u);
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        std::string section;
        ASSERT_EQ(sktest::RunIn(".", "readelf", {"-d", file.string()}, &section), 0);
        EXPECT_EQ(section.find(SK_BUILD_DIR), std::string::npos) << section;
        EXPECT_EQ(section.find(SK_SOURCE_DIR), std::string::npos) << section;
        // rfind with position 0 matches only at the start, so each run path must begin with
        // $ORIGIN. A file without run paths passes.
        for (const std::string& path : RunPaths(section))
            EXPECT_EQ(path.rfind("$ORIGIN", 0), 0u) << path;
    }
}

TEST(InstalledPrograms, BuilderStartsWithTheInstalledLibraries)
{
    sktest::TempDir dir;
    QProcess builder;
    builder.setWorkingDirectory(QString::fromStdString(dir.str()));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With this variable set the loader could find the libraries elsewhere, and the test would not
    // show that the installed run paths work.
    env.remove("LD_LIBRARY_PATH");
    builder.setProcessEnvironment(env);
    builder.start(QString::fromStdString((kBin / "sakwator").string()), {});
    ASSERT_TRUE(builder.waitForStarted(5000));
    const std::string guzikbox = (kLib / "libguzikbox.so.2.0").string();
    const std::string ui = (kLib / "sakwator" / "libsakwator-ui.so").string();
    std::string maps;
    // A started process has not necessarily loaded its libraries yet, so its maps are read again
    // until both installed paths appear or ten seconds pass.
    ASSERT_TRUE(sktest::WaitUntil(
        [&] {
            maps = MappedFiles(builder.processId());
            return maps.find(guzikbox) != std::string::npos && maps.find(ui) != std::string::npos;
        },
        10000))
        << maps;
    std::istringstream lines(maps);
    for (std::string line; std::getline(lines, line);) {
        // The prefix may itself lie inside the build tree. A mapped path there is accepted only
        // when it also contains the prefix, so a library taken straight from the build folder
        // fails.
        if (line.find(SK_BUILD_DIR) != std::string::npos) {
            EXPECT_NE(line.find(SK_INSTALL_PREFIX), std::string::npos) << line;
        }
    }
    // Still running: the window is up.
    EXPECT_FALSE(builder.waitForFinished(500));
    // terminate sends SIGTERM, and the builder must end on it within five seconds.
    builder.terminate();
    EXPECT_TRUE(builder.waitForFinished(5000));
}

TEST(InstalledPrograms, RunnerRunsASet)
{
    if (!sktest::HaveArj())
        GTEST_SKIP() << "arj is missing";
    sktest::TempDir root;
    const fs::path app = root / "app";
    const fs::path ran = root / "ran";
    const std::vector<std::string> set = MakeRecordingSet(app, ran);

    std::string output;
    EXPECT_EQ(sktest::RunIn(app.string(), (kBin / "odwijacz").string(), {(app / "prog.sk0").string()}, &output), 0)
        << output;
    // The script writes its working folder and echo adds the newline. This proves both that prog
    // ran and that it ran in the set's folder.
    EXPECT_EQ(sktest::ReadFile(ran), app.string() + "\n");
    EXPECT_EQ(sktest::NamesIn(app), set);
}

// The desktop as the package leaves it: the installed file types beside the
// system's own in a data folder, with the caches that the package's triggers
// make, the installed entries, and the installed programs on PATH. No
// desktop environment is named, so that xdg-open takes its generic path.
class InstalledDesktop : public testing::Test {
protected:
    void SetUp() override
    {
        const fs::path mime = share_ / "mime" / "packages";
        const fs::path applications = share_ / "applications";
        fs::create_directories(mime);
        fs::create_directories(applications);
        // The system's own types are needed beside the installed ones because XDG_DATA_DIRS will
        // name only this folder.
        fs::copy_file("/usr/share/mime/packages/freedesktop.org.xml", mime / "freedesktop.org.xml");
        fs::copy_file(kPrefix / "share/mime/packages/sakwator.xml", mime / "sakwator.xml");
        for (const char* entry : {"sakwator.desktop", "odwijacz.desktop"})
            fs::copy_file(kPrefix / "share/applications" / entry, applications / entry);
        // Both tools build their caches from the files copied above, so they must run after the
        // copying and before anything is opened.
        ASSERT_EQ(sktest::RunIn(".", "update-mime-database", {(share_ / "mime").string()}), 0);
        ASSERT_EQ(sktest::RunIn(".", "update-desktop-database", {applications.string()}), 0);

        sktest::UseGenericDesktop();
        // The copy is taken after UseGenericDesktop, so that changes which that call makes to this
        // process's environment reach the openers too.
        env_ = QProcessEnvironment::systemEnvironment();
        env_.remove("LD_LIBRARY_PATH");
        env_.insert("XDG_DATA_DIRS", QString::fromStdString(share_.string()));
        // The installed programs come first on PATH and so win over others of the same name.
        env_.insert("PATH", QString::fromStdString(kBin.string()) + ":" + env_.value("PATH"));
        // xdg-open looks for a program only on a display; the programs draw offscreen.
        if (!env_.contains("DISPLAY") && !env_.contains("WAYLAND_DISPLAY"))
            env_.insert("DISPLAY", ":0");
        fs::create_directories(elsewhere_);
    }

    // Starts the opener command with file from a folder of its own, as a
    // file manager would.
    void Open(QProcess& opener, const std::vector<std::string>& command, const fs::path& file)
    {
        // The first word of command is the program, the rest are its arguments, and the file goes
        // last. Output and errors are merged so that one readAll shows everything when a test
        // fails.
        opener.setProcessEnvironment(env_);
        opener.setWorkingDirectory(QString::fromStdString(elsewhere_.string()));
        opener.setStandardInputFile(QProcess::nullDevice());
        opener.setProcessChannelMode(QProcess::MergedChannels);
        QStringList args;
        for (std::size_t i = 1; i < command.size(); ++i)
            args << QString::fromStdString(command[i]);
        args << QString::fromStdString(file.string());
        opener.start(QString::fromStdString(command[0]), args);
        // A failure here returns from Open only; the calling test goes on.
        ASSERT_TRUE(opener.waitForStarted(5000));
    }

    // The process of the installed builder that was given file; 0 when none.
    static pid_t BuilderWith(const fs::path& file)
    {
        // The exe link in /proc shows the resolved path, so the builder's path must be resolved as
        // well before the two are compared.
        const fs::path builder = fs::canonical(kBin / "sakwator");
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator("/proc", ec)) {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            // A process that has ended or belongs to another user gives an error here and is
            // passed over.
            if (fs::read_symlink(entry.path() / "exe", ec) != builder || ec)
                continue;
            std::string cmdline = sktest::ReadFile(entry.path() / "cmdline");
            // The arguments in cmdline are separated by zero bytes. With newlines in their place,
            // "sakwator", "/t/GRA.sk1" reads "sakwator\n/t/GRA.sk1\n", and the search matches a
            // whole argument, never a part of a longer path.
            std::replace(cmdline.begin(), cmdline.end(), '\0', '\n');
            if (cmdline.find("\n" + file.string() + "\n") != std::string::npos)
                return std::stoi(name);
        }
        return 0;
    }

    static fs::path WorkingFolder(pid_t pid)
    {
        // An error gives an empty path, which equals no set folder, so a caller that waits simply
        // tries again.
        std::error_code ec;
        return fs::read_symlink("/proc/" + std::to_string(pid) + "/cwd", ec);
    }

    // dir_ must stay the first member: the two paths below are built from it.
    sktest::TempDir dir_;
    const fs::path share_ = dir_ / "share";
    const fs::path elsewhere_ = dir_ / "menedzer plikow";
    QProcessEnvironment env_;
};

TEST_F(InstalledDesktop, OpeningASetFileStartsTheBuilderInTheSetsFolder)
{
    const fs::path set = dir_ / "gra";
    fs::create_directories(set);
    // xdg-open as a desktop without its own opener runs it; gio as GNOME's and
    // Xfce's file managers launch an entry, honouring Exec's field codes.
    const std::vector<std::vector<std::string>> openers = {{"xdg-open"}, {"gio", "open"}};
    for (const char* extension : {"sk1", "sk2", "sk3"}) {
        for (const std::vector<std::string>& command : openers) {
            SCOPED_TRACE(command[0] + " ." + extension);
            const fs::path file = set / (std::string("GRA.") + extension);
            sktest::WriteFile(file, "prog\n");
            QProcess opener;
            Open(opener, command, file);
            pid_t builder = 0;
            // The process table is searched because the builder need not be a direct child of this
            // test, and an opener may return before or after the program it started.
            EXPECT_TRUE(sktest::WaitUntil([&] { return (builder = BuilderWith(file)) != 0; }))
                << opener.readAll().toStdString();
            // Without a builder the remaining steps have no process to work on. The opener is
            // stopped and the next combination still gets its turn.
            if (builder == 0) {
                opener.kill();
                opener.waitForFinished(5000);
                continue;
            }
            // The opener was started in another folder, so reaching the set's folder is the
            // builder's own launch at work. It is polled because the process can be visible before
            // its folder changes.
            EXPECT_TRUE(sktest::WaitUntil([&] { return WorkingFolder(builder) == set; })) << WorkingFolder(builder);
            kill(builder, SIGTERM);
            // The next opener uses the same file name, so the old builder must be gone first or it
            // would be taken for the new one.
            EXPECT_TRUE(sktest::WaitUntil([&] { return BuilderWith(file) == 0; }));
            opener.waitForFinished(10000);
            fs::remove(file);
        }
    }
}

TEST_F(InstalledDesktop, OpeningADescriptorRunsTheSetWithTheInstalledRunner)
{
    if (!sktest::HaveArj())
        GTEST_SKIP() << "arj is missing";
    const fs::path app = dir_ / "app";
    const fs::path ran = dir_ / "ran";
    const std::vector<std::string> set = MakeRecordingSet(app, ran);

    QProcess opener;
    Open(opener, {"xdg-open"}, app / "prog.sk0");
    // The results are read only after xdg-open ends, and a full minute is allowed for unpacking,
    // running and packing again.
    ASSERT_TRUE(opener.waitForFinished(60000));
    EXPECT_EQ(opener.exitCode(), 0) << opener.readAll().toStdString();
    // The opener ran in elsewhere_, yet prog must report the set's own folder.
    EXPECT_EQ(sktest::ReadFile(ran), app.string() + "\n");
    EXPECT_EQ(sktest::NamesIn(app), set);
}

} // namespace
