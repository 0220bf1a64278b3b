#pragma once
// The names stored in an arj archive, read from its headers: the file
// headers lie between the compressed data, so a listing reads a few bytes
// an entry (arj's own listing writes a byte at a time: a second for 20,000
// entries).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace set {

// Reads n bytes at offset into out; false when the file has fewer.
using ReadAt = std::function<bool(std::uint64_t offset, std::size_t n, std::string& out)>;

// What a file header tells of one entry.
struct ArjEntry {
    std::string name;        // as stored
    std::uint32_t crc = 0;   // CRC-32 of the original file
    std::uint64_t size = 0;  // the original file's size
    unsigned char flags = 0; // kArjGarbled, kArjVolume, ...
    unsigned char type = 0;  // kArjBinary, kArjText, kArjFolder, ...
};

inline constexpr unsigned char kArjGarbled = 0x01; // encrypted
inline constexpr unsigned char kArjVolume = 0x04;  // continued in the next volume
inline constexpr unsigned char kArjExtFile = 0x08; // continued from the previous volume
inline constexpr unsigned char kArjBinary = 0;
inline constexpr unsigned char kArjFolder = 3;

// The entries of the archive's file headers, in order, as read through
// readAt from an archive of `size` bytes; false when it is no arj archive
// or a header is cut or out of bounds.
bool ReadArjEntries(const ReadAt& readAt, std::uint64_t size, std::vector<ArjEntry>& entries);

// The same for the archive file at path (a regular file only).
bool ReadArjEntriesOf(const std::string& path, std::vector<ArjEntry>& entries);

// The stored names of the archive's file headers, in order, as read
// through readAt from an archive of `size` bytes; false when it is no
// arj archive or a header is cut or out of bounds.
bool ReadArjNames(const ReadAt& readAt, std::uint64_t size, std::vector<std::string>& names);

// The same for the archive file at path (a regular file only).
bool ReadArjNamesOf(const std::string& path, std::vector<std::string>& names);

} // namespace set
