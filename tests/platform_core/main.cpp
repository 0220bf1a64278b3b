// The test main of the tests that run on the Qt-free core alone: the
// process's own XDG folders and the watchdog, no Qt.
#include "support/test_folders.h"
#include "support/watchdog.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    sktest::UseOwnXdgFolders();
    testing::InitGoogleTest(&argc, argv);
    // Below the 120 s that CTest gives a test.
    sktest::InstallWatchdog(90);
    const int rc = RUN_ALL_TESTS();
    sktest::RemoveTestRoot();
    return rc;
}
