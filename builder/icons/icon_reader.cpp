#include "builder/icons/icon_reader.h"

#include <algorithm>

namespace builder {

IconTable& CollectedIcons()
{
    static IconTable icons;
    return icons;
}

bool FileImage::Append(const std::uint8_t* data, std::size_t size)
{
    if (size > kMaxLength - length_)
        return false;
    while (size > 0) {
        const std::size_t used = length_ % kBlockSize;
        if (used == 0)
            blocks_.push_back(std::make_unique<Block>());
        const std::size_t part = std::min(size, kBlockSize - used);
        std::copy_n(data, part, blocks_.back()->begin() + used);
        data += part;
        size -= part;
        length_ += part;
    }
    return true;
}

std::optional<std::uint8_t> ReadImageByte(const FileImage& image, std::uint64_t offset)
{
    if (offset >= image.Length())
        return std::nullopt;
    return image.At(static_cast<std::size_t>(offset));
}

std::optional<std::uint16_t> ReadImageWord(const FileImage& image, std::uint64_t offset)
{
    auto low = ReadImageByte(image, offset);
    auto high = ReadImageByte(image, offset + 1);
    if (!low || !high)
        return std::nullopt;
    return static_cast<std::uint16_t>(*low | *high << 8);
}

namespace {

constexpr std::uint8_t kIconType = 0x03;
constexpr std::uint8_t kGroupIconType = 0x0E;
constexpr std::uint64_t kNeOffsetField = 0x3C;
constexpr std::uint16_t kNeSignature = 0x454E; // "NE"
constexpr std::uint64_t kResourceTableField = 0x24;
constexpr std::uint64_t kTypeRecordSize = 8;
constexpr std::uint64_t kResourceRecordSize = 12;
constexpr std::uint64_t kGroupEntriesStart = 6;
constexpr std::uint64_t kEntrySizeField = 8;
constexpr std::uint64_t kEntryIdField = 12;

// A field outside the file: the walk ends there.
struct OutsideFile {};

// The resource table of one NE image, read field by field.
class ResourceWalk {
public:
    ResourceWalk(const FileImage& image, std::uint64_t table) : image_(image), table_(table)
    {
        const std::uint8_t shift = Byte(table);
        unit_ = shift >= 32 ? std::uint64_t(1) << 32 : std::uint64_t(1) << shift;
    }

    std::uint8_t Byte(std::uint64_t offset) const
    {
        auto value = ReadImageByte(image_, offset);
        if (!value)
            throw OutsideFile{};
        return *value;
    }
    std::uint16_t Word(std::uint64_t offset) const
    {
        auto value = ReadImageWord(image_, offset);
        if (!value)
            throw OutsideFile{};
        return *value;
    }

    // The type record whose identifier has this low byte, if the table has one.
    std::optional<std::uint64_t> FindType(std::uint8_t lowByte) const
    {
        for (std::uint64_t type = table_ + 2;; type += kTypeRecordSize + kResourceRecordSize * Word(type + 2)) {
            const std::uint16_t id = Word(type);
            if (id == 0)
                return std::nullopt;
            if ((id & 0xFF) == lowByte)
                return type;
        }
    }
    std::uint16_t Count(std::uint64_t type) const { return Word(type + 2); }
    // Whether size bytes from offset lie within the file.
    bool Holds(std::uint64_t offset, std::uint64_t size) const
    {
        return offset <= image_.Length() && size <= image_.Length() - offset;
    }
    std::uint64_t Record(std::uint64_t type, std::uint32_t index) const
    {
        return type + kTypeRecordSize + kResourceRecordSize * index;
    }
    // Where a resource's data starts in the file.
    std::uint64_t DataOf(std::uint64_t record) const { return Word(record) * unit_; }

private:
    const FileImage& image_;
    std::uint64_t table_;
    std::uint64_t unit_ = 1;
};

// Entries that one walk looks at, at most: as many as the file holds when
// no two groups share bytes. Groups made to overlap end the walk there
// instead of after billions of steps.
std::uint64_t MaxEntriesWalked(const FileImage& image)
{
    return image.Length() / kIconEntrySize;
}

// The icon that a group entry names: the record at the position of its
// identifier in the icon type (counted from 1), not a search by identifier.
// Nothing when there is no such record or its image lies outside the file.
std::optional<IconRecord> TakeIcon(const ResourceWalk& walk, std::optional<std::uint64_t> iconType, std::uint64_t entry)
{
    IconRecord icon;
    for (std::size_t i = 0; i < kIconEntrySize; ++i)
        icon.entry[i] = walk.Byte(entry + i);
    const std::uint16_t id = walk.Word(entry + kEntryIdField);
    if (!iconType || id == 0 || id > walk.Count(*iconType))
        return std::nullopt;
    const std::uint64_t record = walk.Record(*iconType, id - 1u);
    if (!walk.Holds(record, 2))
        return std::nullopt;
    const std::uint64_t data = walk.DataOf(record);
    if (!walk.Holds(data, kIconImageSize))
        return std::nullopt;
    for (std::size_t i = 0; i < kIconImageSize; ++i)
        icon.image[i] = walk.Byte(data + i);
    return icon;
}

void WalkGroupIcons(const ResourceWalk& walk, std::uint64_t maxEntries, bool takeAll, IconTable& icons)
{
    auto groupType = walk.FindType(kGroupIconType);
    if (!groupType)
        return;
    const auto iconType = walk.FindType(kIconType);
    std::uint64_t walked = 0;
    const std::uint16_t groups = walk.Count(*groupType);
    for (std::uint32_t g = 0; g < groups; ++g) {
        const std::uint64_t group = walk.DataOf(walk.Record(*groupType, g));
        const std::uint16_t entries = walk.Word(group + 4);
        for (std::uint32_t e = 0; e < entries; ++e) {
            if (++walked > maxEntries)
                return;
            const std::uint64_t entry = group + kGroupEntriesStart + kIconEntrySize * e;
            if (walk.Word(entry + kEntrySizeField) != kIconImageSize)
                continue;
            if (icons.size() >= kMaxIcons)
                return;
            auto icon = TakeIcon(walk, iconType, entry);
            if (!icon)
                continue; // an entry naming a missing icon gives way to the next
            icons.push_back(*icon);
            if (!takeAll)
                return; // a program gives only its first such icon
        }
    }
}

} // namespace

void CollectIconsFromImage(const FileImage& image, bool takeAll, IconTable& icons)
{
    if (image.Length() <= 60)
        return;
    try {
        // Only the low word of the NE offset counts; the table's offset is
        // added to it in 16 bits.
        const auto ne = ReadImageWord(image, kNeOffsetField);
        if (!ne || *ne + kResourceTableField >= image.Length() || ReadImageWord(image, *ne) != kNeSignature)
            return;
        const auto tableOffset = ReadImageWord(image, *ne + kResourceTableField);
        if (!tableOffset)
            return;
        const auto table = static_cast<std::uint16_t>(*ne + *tableOffset);
        WalkGroupIcons(ResourceWalk(image, table), MaxEntriesWalked(image), takeAll, icons);
    } catch (const OutsideFile&) {
        // no further icons in this file
    }
}

} // namespace builder
