#include "platform/qt/look.h"
#include "support/test_folders.h"
#include "support/watchdog.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>

int main(int argc, char** argv)
{
    // Never touch the user's own settings, data or runner windows.
    sktest::UseOwnXdgFolders();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

    testing::InitGoogleTest(&argc, argv);
    // Below the 120 s that CTest gives a test.
    sktest::InstallWatchdog(90);
    QApplication app(argc, argv);
    platform::ApplyLook(app); // the programs' own look, for what tests grab
    int rc = RUN_ALL_TESTS();
    sktest::RemoveTestRoot();
    return rc;
}
