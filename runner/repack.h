#pragma once
// What the re-pack needs beside the packer's command line.
#include <string>

#include "runner/session.h"

namespace runner {

// The re-pack parameters still name NAME.sk4 as an exclusion list, but the
// builder erases that file after the creation, and packers stop on a
// missing list file. While an object lives, a missing NAME.sk4 stands in
// ArchiveDir, listing only itself, so that it excludes nothing else and is
// not packed.
class PatternFileStandIn {
public:
    explicit PatternFileStandIn(const RunnerSession& session);
    ~PatternFileStandIn();
    PatternFileStandIn(const PatternFileStandIn&) = delete;
    PatternFileStandIn& operator=(const PatternFileStandIn&) = delete;

private:
    std::string path_;  // empty when the file was there already
};

} // namespace runner
