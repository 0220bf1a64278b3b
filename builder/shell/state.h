#pragma once
// The state that the builder's parts share for the whole run.
#include "builder/shell/run_files.h"
#include "builder/shell/settings.h"

#include <string>

namespace set {
struct FolderWalk;
}
namespace ui {
class Dialog;
}

namespace builder {

struct BuilderState {
    std::string PackedDir;     // the directory the two lists show
    std::string BrowsePath;    // working path of the browse dialog; the chosen file after OK
    int PackerIndex = 1;       // 1 = ARJ, 2 = ZIP, 3 = RAR
    std::string ArchiveName;   // stem of the set being created or opened
    std::string PackerProgram; // what the packer wait starts
    std::string PackerParams;  // its parameter string
    // A walk of PackedDir that the wait counts a packing's files in, while
    // a creation holds one.
    const set::FolderWalk* PackedWalk = nullptr;
    ProfileTable Profiles = DefaultProfiles;
    bool SaveIcon = true;
    bool UnpackRequested = false;
    TRunFileCollection RunFiles;            // the programs the runner may start
    ui::Dialog* MainWindowHandle = nullptr; // the main window, for dialogs that read its menu
};

// The one instance.
BuilderState& State();

} // namespace builder
