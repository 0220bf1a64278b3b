#pragma once
// pkunzip's work: extract, test or list a ZIP archive with libzip.
// Every file is written to a temporary name beside its place, checked and
// renamed into place only when whole; nothing is written through a link.
// A name stored twice is written once, from its last entry. Names that DOS
// or Windows stored without the UTF-8 flag are read in their code page.
#include "packers/pkunzip/pkunzip_options.h"

#include <string>
#include <vector>

namespace pkunzip {

// Runs pkunzip in the working directory; the exit status.
int Run(const Options& options);

// The whole program: parse, then run.
int Main(const std::vector<std::string>& args);

} // namespace pkunzip
