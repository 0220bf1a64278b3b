#pragma once
// Dialog PRACA: runs a packer or unpacker and waits for its end, showing
// how far it has come; its "Przerwij" ends the packer. It also shows the
// runner's own counted work (the proof's comparison, the deletion).
#include <string>

#include "platform/core/progress.h"
#include "set/packer_run.h"
#include "runner/session.h"

class QWidget;

namespace runner {

// Whether program (line 3 or 5 of the descriptor), started in ArchiveDir,
// is a packer of the profiles: a built-in program (pkzip and pkunzip are
// found beside the runner), one that the settings file names in any
// section, or a name that starts nothing (the settings file's packer then
// runs in its place).
bool IsProfilePacker(const RunnerSession& session, const std::string& program);

// Starts file with params in ArchiveDir, falling back to the program that
// the settings file names for this packer; shows PRACA until it has ended,
// or the start error when it cannot be started.
set::PackerRun RunPackerDialog(QWidget* owner, const RunnerSession& session, const std::string& file,
                               const std::string& params);

// Runs work in PRACA with text in place of the packer's, once it takes
// longer than a moment (a platform::ShowWork with its text).
void RunCountedDialog(QWidget* owner, const std::string& text, const platform::CountedWork& work);

} // namespace runner
