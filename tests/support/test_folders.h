#pragma once
// Every test process works in folders of its own.

namespace sktest {

// Points XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME and XDG_RUNTIME_DIR
// at fresh folders below TestRoot() (support/temp_dir.h), so that no test
// touches the user's own settings, data or runner windows.
void UseOwnXdgFolders();

// Removes TestRoot() with all below it, at the end of the process.
void RemoveTestRoot();

} // namespace sktest
