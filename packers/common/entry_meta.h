#pragma once
// What a ZIP entry keeps of a file besides its data: kind, mode and time.
#include <zip.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <sys/types.h>

namespace packers {

// Extended timestamp extra field: the modification time in seconds (UTC).
inline constexpr zip_uint16_t kExtraTimestamp = 0x5455;

enum class EntryKind { File, Folder, Link };

struct EntryMeta {
    EntryKind kind = EntryKind::File;
    mode_t permissions = 0; // rwx bits for owner, group, others
    std::time_t mtime = 0;
    int timeResolution = 2; // seconds: 1 with the extended timestamp, 2 for DOS time
};

// Kind, permissions and time of entry `index` as the archive keeps them.
// Entries made elsewhere without Unix modes get 0644 or 0755, read-only ones
// without write permission.
EntryMeta ReadEntryMeta(zip_t* archive, zip_uint64_t index);

// Stores the Unix mode (file type and permissions) and the DOS attributes.
bool WriteEntryMode(zip_t* archive, zip_uint64_t index, mode_t mode);
// Stores only the DOS attributes of the mode (read-only, folder), keeping
// the system the entry was made on and the rest of its attributes.
bool WriteDosAttributes(zip_t* archive, zip_uint64_t index, mode_t mode);
// Stores the modification time as DOS time and as an extended timestamp.
bool WriteEntryTime(zip_t* archive, zip_uint64_t index, std::time_t mtime);

// Whether a file of time `fileTime` is newer than its archived copy,
// compared at the resolution the archive keeps.
bool NewerThanArchived(std::time_t fileTime, const EntryMeta& archived);

// The Polish text of libzip's error, with the system's reason behind it.
std::string ZipErrorText(zip_error_t* error);
// That of the archive's last error.
std::string ZipErrorText(zip_t* archive);
// The Polish text of a system error number (strerror's own for a rare one).
std::string SystemErrorText(int errnoValue);
// The system error number behind libzip's error, or 0.
int ZipSystemError(zip_error_t* error);

} // namespace packers
