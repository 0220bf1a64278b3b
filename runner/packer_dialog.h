#pragma once
// Dialog PRACA: runs a packer or unpacker and waits for its end.
#include <optional>
#include <string>
#include <vector>

#include "runner/session.h"

class QWidget;

namespace runner {

// How a packer run went: started or not, and its exit status.
struct PackerOutcome {
    bool started = false;
    std::optional<int> exitStatus;
    std::vector<std::string> stoppedBy;  // names on which the packer would hang: not started
    bool Succeeded() const { return started && exitStatus == 0; }
};

// The settings-file section of a packer number; empty outside 1 to 3.
std::string PackerSectionName(int packerIndex);

// Starts file with params in ArchiveDir, falling back to the program that
// the settings file names for this packer; shows PRACA until it has ended,
// or the start error when it cannot be started.
PackerOutcome RunPackerDialog(QWidget* owner, const RunnerSession& session, const std::string& file,
                              const std::string& params);

// RunPackerDialog for a packing run, which is not started when the packer
// that would run would hang on names in ArchiveDir.
PackerOutcome RunPackingDialog(QWidget* owner, const RunnerSession& session, const std::string& file,
                               const std::string& params);

} // namespace runner
