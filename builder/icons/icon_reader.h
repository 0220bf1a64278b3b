#pragma once
// Reading 32 x 32 icons with 16 colours out of the resources of an NE file.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace builder {

inline constexpr std::size_t kIconImageSize = 744; // header, 16 colours, bitmap, mask
inline constexpr std::size_t kIconEntrySize = 14;  // directory entry of a group icon
inline constexpr std::size_t kMaxIcons = 1024;

using IconImage = std::array<std::uint8_t, kIconImageSize>;
using IconEntry = std::array<std::uint8_t, kIconEntrySize>;

struct IconRecord {
    IconImage image{};
    IconEntry entry{}; // width, height, colours, reserved, planes, bits, size, identifier
};

// The icons collected so far; callers empty it before the first file.
using IconTable = std::vector<IconRecord>;
IconTable& CollectedIcons();

// A whole file held in blocks of 1 KiB, at most 1 MiB.
class FileImage {
public:
    static constexpr std::size_t kBlockSize = 1024;
    static constexpr std::size_t kMaxBlocks = 1024;
    static constexpr std::size_t kMaxLength = kBlockSize * kMaxBlocks;

    // Adds bytes at the end; false, and nothing added, past kMaxLength.
    bool Append(const std::uint8_t* data, std::size_t size);
    std::size_t Length() const { return length_; }
    std::uint8_t At(std::size_t offset) const { return (*blocks_[offset / kBlockSize])[offset % kBlockSize]; }

private:
    using Block = std::array<std::uint8_t, kBlockSize>;
    std::vector<std::unique_ptr<Block>> blocks_;
    std::size_t length_ = 0;
};

// A byte, or the little-endian word at offset and offset + 1; nothing when
// a byte lies outside the file.
std::optional<std::uint8_t> ReadImageByte(const FileImage& image, std::uint64_t offset);
std::optional<std::uint16_t> ReadImageWord(const FileImage& image, std::uint64_t offset);

// Appends the file's 32 x 32 icons with 16 colours to `icons`: every one
// when takeAll, else only the first. A field outside the file ends the walk
// with what was complete by then; an entry naming an icon that is not there
// is passed over. The walk is bounded, and the table never grows past
// kMaxIcons.
void CollectIconsFromImage(const FileImage& image, bool takeAll, IconTable& icons);

// Reads the file and collects its icons into CollectedIcons(). A file that
// cannot be read or is larger than 1 MiB is reported in a message box.
void CollectIcons(const std::string& file, bool takeAll);

} // namespace builder
