// The programs as `cmake --install` lays them out, run from the prefix.
#include "runner/archive_fixture.h"
#include "support/arj.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <fstream>

namespace fs = std::filesystem;

namespace {

const fs::path kPrefix = SK_INSTALL_PREFIX;
const fs::path kBin = kPrefix / "bin";
const fs::path kLib = kPrefix / SK_INSTALL_LIBDIR;

bool IsElf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    return in && std::string(magic, 4) == "\x7f" "ELF";
}

std::vector<fs::path> ElfFilesBelow(const fs::path& root)
{
    std::vector<fs::path> files;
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
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(InstalledLayout, ProgramsSideBySideLibrariesAndDesktopFiles)
{
    for (const char* program : {"sakwator", "odwijacz", "sakwator-regedit", "pkzip", "pkunzip"})
        EXPECT_TRUE(fs::is_regular_file(kBin / program)) << program;
    EXPECT_TRUE(fs::is_regular_file(kLib / "libguzikbox.so.2.0"));
    EXPECT_EQ(fs::read_symlink(kLib / "libguzikbox.so.2"), "libguzikbox.so.2.0");
    EXPECT_TRUE(fs::is_regular_file(kLib / "sakwator" / "libsakwator-ui.so"));
    const fs::path share = kPrefix / "share";
    for (const char* file :
         {"sakwator/sakwator.html", "applications/sakwator.desktop", "applications/odwijacz.desktop",
          "mime/packages/sakwator.xml", "icons/hicolor/32x32/apps/sakwator.png",
          "icons/hicolor/32x32/apps/odwijacz.png", "icons/hicolor/32x32/mimetypes/application-x-sakwator-sk0.png",
          "doc/sakwator/copyright"})
        EXPECT_TRUE(fs::is_regular_file(share / file)) << file;
    EXPECT_EQ(sktest::ReadFile(share / "doc/sakwator/copyright"), sktest::ReadFile(SK_SOURCE_DIR "/LICENSE"));
}

TEST(InstalledLayout, NoBuildTreePathInTheDynamicSections)
{
    const std::vector<fs::path> files = ElfFilesBelow(kPrefix);
    ASSERT_GE(files.size(), 7u);
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        std::string section;
        ASSERT_EQ(sktest::RunIn(".", "readelf", {"-d", file.string()}, &section), 0);
        EXPECT_EQ(section.find(SK_BUILD_DIR), std::string::npos) << section;
        EXPECT_EQ(section.find(SK_SOURCE_DIR), std::string::npos) << section;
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
    env.remove("LD_LIBRARY_PATH");
    builder.setProcessEnvironment(env);
    builder.start(QString::fromStdString((kBin / "sakwator").string()), {});
    ASSERT_TRUE(builder.waitForStarted(5000));
    const std::string guzikbox = (kLib / "libguzikbox.so.2.0").string();
    const std::string ui = (kLib / "sakwator" / "libsakwator-ui.so").string();
    std::string maps;
    ASSERT_TRUE(sktest::WaitUntil([&] {
        maps = MappedFiles(builder.processId());
        return maps.find(guzikbox) != std::string::npos && maps.find(ui) != std::string::npos;
    }, 10000)) << maps;
    std::istringstream lines(maps);
    for (std::string line; std::getline(lines, line);) {
        if (line.find(SK_BUILD_DIR) != std::string::npos) {
            EXPECT_NE(line.find(SK_INSTALL_PREFIX), std::string::npos) << line;
        }
    }
    // Still running: the window is up.
    EXPECT_FALSE(builder.waitForFinished(500));
    builder.terminate();
    EXPECT_TRUE(builder.waitForFinished(5000));
}

TEST(InstalledPrograms, RunnerRunsASet)
{
    if (!sktest::HaveArj())
        GTEST_SKIP() << "arj is missing";
    sktest::TempDir root;
    const fs::path app = root / "app";
    fs::create_directories(app);
    const fs::path ran = root / "ran";
    sktest::WriteScript(app / "prog", "echo \"$(pwd)\" > '" + ran.string() + "'\n");
    sktest::WriteFile(app / "dane.txt", "dane\n");
    sktest::MakeArchiveSet(app, {"GRA", {{"prog", false}}, {"prog"}});
    const std::vector<std::string> set = sktest::NamesIn(app);

    std::string output;
    EXPECT_EQ(sktest::RunIn(app.string(), (kBin / "odwijacz").string(), {(app / "prog.sk0").string()}, &output), 0)
        << output;
    EXPECT_EQ(sktest::ReadFile(ran), app.string() + "\n");
    EXPECT_EQ(sktest::NamesIn(app), set);
}

} // namespace
