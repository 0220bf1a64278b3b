#pragma once
// The data of a file on disk for an entry of the archive.
#include <zip.h>

#include <string>

namespace pkzip {

// The file as libzip reads it when the archive is written, telling libzip
// nothing of the file's mode: an entry given it keeps the system it was made
// on and the attributes set on it. nullptr when the source cannot be made
// (the error is the archive's).
zip_source_t* FileSourceWithoutAttributes(zip_t* archive, const std::string& path);

} // namespace pkzip
