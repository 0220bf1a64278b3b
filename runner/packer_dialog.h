#pragma once
// Dialog PRACA: runs a packer or unpacker and waits for its end.
#include <string>

#include "runner/packer_outcome.h"
#include "runner/session.h"

class QWidget;

namespace runner {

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
