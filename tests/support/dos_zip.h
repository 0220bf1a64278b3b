#pragma once
// ZIP archives as PKZIP 2.04g wrote them on Polish DOS, byte for byte, and a
// reader of any archive's records as they are stored. Plain C++ and zlib.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sktest {

// One file of a DOS archive.
struct DosZipEntry {
    std::string rawName; // the stored bytes: code page 852, "/" between folders
    std::string content;
    bool deflated = true; // else stored
};

// The archive: made by MS-DOS (version 2.0), no UTF-8 flag, no extra field,
// the archive attribute, the DOS time 1996-05-20 12:00:00, right CRCs.
std::string DosZipBytes(const std::vector<DosZipEntry>& entries);
void WriteDosZip(const std::filesystem::path& archive, const std::vector<DosZipEntry>& entries);

inline constexpr unsigned kZipUtf8Flag = 0x800;

// One entry as an archive stores it (no ZIP64).
struct ZipRecord {
    std::string rawName;
    unsigned flags = 0;  // general-purpose bits
    unsigned madeBy = 0; // version made by: the system in the high byte (0 DOS, 3 Unix)
    std::uint32_t externalAttributes = 0;
    std::string central; // its central directory record, the local header's offset zeroed
    std::string local;   // its local header, name, extra field and data
};

// The records of the archive in central directory order; none when it has
// no end record. Throws on a record that is broken or runs past the end.
std::vector<ZipRecord> ReadZipRecords(const std::filesystem::path& archive);

} // namespace sktest
