#include "platform/qt/look.h"
#include "support/temp_dir.h"
#include "support/watchdog.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace sktest {

fs::path TestRoot()
{
    static const fs::path root = [] {
        std::string tmpl = (fs::temp_directory_path() / "sktest-XXXXXX").string();
        if (!mkdtemp(tmpl.data()))
            std::abort();
        return fs::path(tmpl);
    }();
    return root;
}

} // namespace sktest

int main(int argc, char** argv)
{
    // Never touch the user's own settings, data or runner windows.
    const fs::path root = sktest::TestRoot();
    for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        fs::path dir = root / var;
        fs::create_directories(dir);
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
        setenv(var, dir.c_str(), 1);
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

    testing::InitGoogleTest(&argc, argv);
    // Below the 120 s that CTest gives a test.
    sktest::InstallWatchdog(90);
    QApplication app(argc, argv);
    platform::ApplyLook(app); // the programs' own look, for what tests grab
    int rc = RUN_ALL_TESTS();
    std::error_code ec;
    fs::remove_all(root, ec);
    return rc;
}
