#pragma once
// The archive that pkzip brings up to date, opened and read before anything
// in it changes. A name stored twice is one file to pkunzip, which writes
// the last entry of that name: that copy is the one that counts.
#include "packers/common/dos_names.h"

#include <zip.h>

#include <map>
#include <string>
#include <vector>

namespace pkzip {

struct OpenFailure {
    int exitCode = 0;    // kBadArchive or kCannotOpen
    std::string message; // for standard error
};

// Opens the archive, created when it does not exist; nullptr when it cannot
// be opened, with what went wrong in `failure`.
zip_t* OpenExistingArchive(const std::string& path, OpenFailure& failure);

struct StoredEntries {
    std::map<std::string, zip_int64_t> byName; // each name as pkunzip writes it to its last entry
    std::vector<zip_uint64_t> earlier;         // entries that a later one of their name replaces, in archive order
};

// The entries of an open archive by the names that pkunzip gives their
// files: as stored, or read in `codePage` for names stored on DOS (libzip
// finds no name that is no UTF-8 by itself).
StoredEntries ReadStoredEntries(zip_t* archive, packers::DosCodePage codePage);

} // namespace pkzip
