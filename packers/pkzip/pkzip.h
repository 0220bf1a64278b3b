#pragma once
// pkzip's work: find the files that the command line names and bring the
// archive up to date with libzip. A link is packed as what it points to. Entries that stay are copied as they are;
// the new archive is written beside the old one and renamed over it only
// when it is complete. A name that the old archive holds twice is kept once:
// the new file, or else the last copy, which pkunzip would have written.
// Files are matched to entries by the names pkunzip gives them; an entry
// stored on DOS keeps its name as stored and its system when it is replaced.
#include "packers/pkzip/pkzip_options.h"

#include <string>
#include <vector>

namespace pkzip {

// Runs pkzip in the working directory; the exit status.
int Run(const Options& options);

// The whole program: parse, then run.
int Main(const std::vector<std::string>& args);

} // namespace pkzip
