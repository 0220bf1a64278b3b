#pragma once
// Entry names of ZIP archives made on DOS and Windows. PKZIP there stored
// names in the DOS code page without the UTF-8 flag; "\" can only be a
// folder separator on those systems. Unix names and names marked UTF-8 are
// taken as stored.
#include <zip.h>

#include <string>
#include <string_view>

namespace packers {

// The code page of names stored on DOS without the UTF-8 flag: 852 (Polish
// DOS) unless the command line says 437.
enum class DosCodePage { Cp852, Cp437 };

// Whether `arg` is the switch "-cp437", in either case, which chooses code page 437.
bool IsCp437Switch(std::string_view arg);

// A code page 852 text as UTF-8; bytes below 0x80 stay as they are.
std::string Cp852ToUtf8(std::string_view text);

// The name of entry `index` as the file system gets it: as stored when a
// Unix system stored it, when it is marked UTF-8 or is plain ASCII;
// otherwise read in `codePage`. A "\" of an entry made on DOS, OS/2 or
// Windows becomes "/".
std::string UnpackedName(zip_t* archive, zip_uint64_t index, DosCodePage codePage);

// Whether that name is read by the rules above rather than taken as stored.
// Such an entry keeps the system it was made on when it is replaced, so
// that its name is read the same way again.
bool HasDosName(zip_t* archive, zip_uint64_t index);

} // namespace packers
