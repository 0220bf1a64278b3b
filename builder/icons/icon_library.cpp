/*
 * Builds a 16-bit NE library of icons in memory and puts it in place of the file on disk.
 * AddProgramIcon reads the existing library's icons back into the shared CollectedIcons table,
 * adds the program's and has the whole library written anew. LayoutFor fixes the offsets before
 * the data is written, so BuildIconLibrary must append its parts in exactly that order and size.
 * WriteIconLibrary empties the table whether or not the build succeeds.
 */
#include "builder/icons/icon_library.h"

#include "builder/icons/ne_templates.h"
#include "platform/core/association.h"
#include "platform/core/conventions.h"
#include "platform/core/files.h"
#include "platform/qt/messagebox.h"
#include "platform/core/text.h"

#include <cerrno>
#include <filesystem>

namespace builder {

const IconBadgeTables IconBadge = {
    {
        {0x00, 0x00, 0x00, 0x00, 0x00},
        {0x00, 0xFF, 0x0F, 0xF0, 0x00},
        {0x00, 0xFF, 0x0F, 0xF0, 0xF0},
        {0x00, 0x00, 0x00, 0x00, 0xF0},
        {0x00, 0xFF, 0x0F, 0xF0, 0x00},
        {0x00, 0xFF, 0x0F, 0xF0, 0xF0},
        {0x00, 0x00, 0x00, 0x00, 0xF0},
        {0x00, 0x0F, 0xF0, 0xFF, 0x00},
        {0x00, 0x00, 0x00, 0x00, 0x00},
        {0x00, 0x00, 0x00, 0x00, 0x00},
    },
    {0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x03, 0x03, 0x03},
    {0x03, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0xFF},
};

namespace {

constexpr std::size_t kColourBitmap = 0x68; // after the header and 16 colours
constexpr std::size_t kColourRow = 16;
// 32 rows of 16 bytes (32 pixels of 4 bits) after 0x68: 0x68 + 0x200.
constexpr std::size_t kAndMask = 0x268;
constexpr std::size_t kMaskRow = 4;

constexpr std::size_t kNeHeader = 0x100;
// A 744-byte image and 8 bytes of fill. Both block sizes must match what PutFill produces, or the
// offsets in the table miss their data.
constexpr std::size_t kIconBlock = 752; // image and fill
constexpr std::size_t kGroupBlock = 32; // group header, entry and fill
constexpr std::uint16_t kIconUnits = kIconBlock / 16;
constexpr std::uint16_t kGroupUnits = kGroupBlock / 16;
constexpr std::uint16_t kResourceFlags = 0x1C30; // movable, shared, discardable
constexpr std::uint16_t kIntegerId = 0x8000;

void PutWord(std::string& out, std::uint16_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

void PatchWord(std::string& out, std::size_t at, std::uint16_t value)
{
    out[at] = static_cast<char>(value & 0xFF);
    out[at + 1] = static_cast<char>(value >> 8);
}

// Bytes 1, 2, ..., k up to the next multiple of 16 (k is 1 to 16).
void PutFill(std::string& out)
{
    // A size that is already a multiple of 16 gets 16 more bytes, not none: 744 gets 8, 752 gets
    // 16. LayoutFor rounds the same way, and the two must change together.
    const std::size_t k = 16 - out.size() % 16;
    for (std::size_t v = 1; v <= k; ++v)
        out += static_cast<char>(v);
}

void PutBytes(std::string& out, std::span<const std::uint8_t> bytes)
{
    out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void PutResourceRecord(std::string& out, std::size_t dataOffset, std::uint16_t units, std::size_t i)
{
    // Offsets are stored in units of 16 bytes, so dataOffset must be a multiple of 16.
    PutWord(out, static_cast<std::uint16_t>(dataOffset / 16));
    PutWord(out, units);
    PutWord(out, kResourceFlags);
    // The high bit marks a numeric id instead of a name: icon 1 becomes 0x8001.
    PutWord(out, static_cast<std::uint16_t>(kIntegerId + i));
    PutWord(out, 0);
    PutWord(out, 0);
}

void PutTypeRecord(std::string& out, std::uint16_t type, std::size_t count)
{
    PutWord(out, type);
    PutWord(out, static_cast<std::uint16_t>(count));
    PutWord(out, 0);
    PutWord(out, 0);
}

struct LibraryLayout {
    std::size_t len;        // resource table and names, from the NE header on
    std::size_t dataStart;  // the first icon image
    std::size_t groupStart; // the first group icon
    std::size_t size;       // the whole file
};

constexpr LibraryLayout LayoutFor(std::size_t n)
{
    LibraryLayout layout{};
    // 24 is two 12-byte records for each icon, one for the image and one for the group. 82 is the
    // 64-byte NE header, the shift word and two 8-byte type records.
    layout.len = 24 * n + 82;
    // The data starts after the names, on the next multiple of 16.
    const std::size_t namesEnd = kNeHeader + layout.len + kNamesTemplateSize;
    layout.dataStart = namesEnd + (16 - namesEnd % 16);
    layout.groupStart = layout.dataStart + kIconBlock * n;
    layout.size = layout.groupStart + kGroupBlock * n;
    return layout;
}

// Whether the last group icon of n still has a 16-bit offset in units.
constexpr bool Addressable(std::size_t n)
{
    // The last group icon has the highest offset, so checking it covers the others. Zero is taken
    // apart because n - 1 would wrap around.
    return n == 0 || (LayoutFor(n).groupStart + kGroupBlock * (n - 1)) / 16 <= 0xFFFF;
}
// Holds kMaxLibraryIcons at exactly the largest count whose offsets fit.
static_assert(Addressable(kMaxLibraryIcons) && !Addressable(kMaxLibraryIcons + 1));
// The library is read back through CollectIcons, which refuses files above this length.
static_assert(LayoutFor(kMaxLibraryIcons).size <= FileImage::kMaxLength);

// The DOS-style error number of a failed write.
int IoErrorCode(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR: return 3; // path not found
    case EMFILE:
    case ENFILE: return 4; // too many open files
    case EACCES:
    case EPERM:
    case EISDIR: return 5;  // access denied
    case EROFS: return 150; // disk is write-protected
    default: return 101;    // disk write error
    }
}

// The file that path names at the end of its links; false, with errno
// set, for a loop of links.
bool FollowLinks(const std::string& path, std::string& target)
{
    constexpr int kMaxLinks = 40;
    target = path;
    for (int step = 0; step < kMaxLinks; ++step) {
        std::error_code ec;
        // Also false for a path that does not exist, so a library not yet written counts as the
        // end of the links.
        if (!std::filesystem::is_symlink(target, ec))
            return true;
        const std::filesystem::path next = std::filesystem::read_symlink(target, ec);
        if (ec) {
            errno = ec.value();
            return false;
        }
        // A relative link counts from the folder that holds it: /a/x.dll pointing to y.dll gives
        // /a/y.dll. An absolute one replaces the left side.
        target = (std::filesystem::path(target).parent_path() / next).string();
    }
    // IoErrorCode has no case for this value, so it is reported as 101.
    errno = ELOOP;
    return false;
}

// A file that exists without write permission for its owner.
bool IsReadOnly(const std::string& path)
{
    const int attributes = platform::GetFileAttributes(path);
    return attributes >= 0 && (attributes & platform::kAttrReadOnly) != 0;
}

} // namespace

void StampIconBadge(IconImage& image)
{
    // Covers ten rows of ten pixels. Colour bytes 11 to 15 hold pixels 22 to 31; in the mask these
    // are the low two bits of byte 2 and all of byte 3, hence 0xFC to keep the other six. Rows are
    // stored bottom up, so the badge sits in the lower right corner. Stamping again changes
    // nothing, which matters for icons read back from the library.
    for (std::size_t row = 0; row < 10; ++row) {
        for (std::size_t b = 0; b < 5; ++b)
            image[kColourBitmap + kColourRow * row + 11 + b] = IconBadge.colour[row][b];
        std::uint8_t& mask2 = image[kAndMask + kMaskRow * row + 2];
        mask2 = static_cast<std::uint8_t>((mask2 & 0xFC) | IconBadge.maskLowBits[row]);
        image[kAndMask + kMaskRow * row + 3] = IconBadge.maskByte3[row];
    }
}

std::optional<std::string> BuildIconLibrary(const IconTable& icons)
{
    const std::size_t n = icons.size();
    if (n > kMaxLibraryIcons)
        return std::nullopt;
    const LibraryLayout layout = LayoutFor(n);
    const std::size_t len = layout.len;
    std::string out;
    out.reserve(layout.size);

    PutBytes(out, LoadRcData("HEADER").first(kHeaderTemplateSize));
    // Offsets behind the resource table move by 24 bytes with each icon, so they are patched into
    // the fixed header. The first four count from the NE header.
    PatchWord(out, kNeHeader + 0x04, static_cast<std::uint16_t>(len + 0x0D));  // entry table
    PatchWord(out, kNeHeader + 0x26, static_cast<std::uint16_t>(len + 0x02));  // resident names
    PatchWord(out, kNeHeader + 0x28, static_cast<std::uint16_t>(len + 0x0D));  // module references
    PatchWord(out, kNeHeader + 0x2A, static_cast<std::uint16_t>(len + 0x0D));  // imported names
    // This one counts from the start of the file, hence the extra 0x100: 0x10F is 0x100 + 0x0F.
    PatchWord(out, kNeHeader + 0x2C, static_cast<std::uint16_t>(len + 0x10F)); // non-resident names

    const std::size_t dataStart = layout.dataStart;
    const std::size_t groupStart = layout.groupStart;

    // A shift of 4 means units of 16 bytes, which the divisions by 16 rely on.
    PutWord(out, 4); // alignment shift
    PutTypeRecord(out, kIntegerId | 0x03, n);
    for (std::size_t i = 1; i <= n; ++i)
        PutResourceRecord(out, dataStart + (i - 1) * kIconBlock, kIconUnits, i);
    PutTypeRecord(out, kIntegerId | 0x0E, n);
    for (std::size_t i = 1; i <= n; ++i)
        PutResourceRecord(out, groupStart + (i - 1) * kGroupBlock, kGroupUnits, i);
    PutBytes(out, LoadRcData("NAMES").first(kNamesTemplateSize));
    PutFill(out);

    for (const IconRecord& icon : icons) {
        // A copy, so the badge does not get into the caller's table.
        IconImage image = icon.image;
        StampIconBadge(image);
        PutBytes(out, image);
        PutFill(out);
    }
    for (std::size_t i = 1; i <= n; ++i) {
        IconEntry entry = icons[i - 1].entry;
        // The entry must name its image by the new number, low byte first: icon 300 (0x012C) gives
        // 0x2C and 0x01.
        entry[12] = static_cast<std::uint8_t>(i & 0xFF);
        entry[13] = static_cast<std::uint8_t>(i >> 8);
        PutWord(out, 0); // reserved
        PutWord(out, 1); // icon
        PutWord(out, 1); // one entry
        PutBytes(out, entry);
        PutFill(out);
    }
    return out;
}

bool WriteIconLibrary(const std::string& path)
{
    const std::optional<std::string> bytes = BuildIconLibrary(CollectedIcons());
    CollectedIcons().clear();
    if (!bytes)
        return false;
    std::string target;
    if (!FollowLinks(path, target))
        platform::FatalIoError(IoErrorCode(errno));
    // Replacing a file by renaming needs write permission for its folder, not for the file, so the
    // file's own protection is checked here.
    if (IsReadOnly(target))
        platform::FatalIoError(IoErrorCode(EACCES));
    // Cleared so that a failure which sets no errno is reported as 101 and not by an older error.
    errno = 0;
    if (!platform::ReplaceFileAtomically(target, *bytes))
        platform::FatalIoError(IoErrorCode(errno));
    return true;
}

std::string IconLibraryPath()
{
    return platform::JoinPath(platform::DataDirectory(), "skikony.dll");
}

void AddProgramIcon(const std::string& runFile)
{
    std::error_code ec;
    std::filesystem::create_directories(platform::DataDirectory(), ec);
    const std::string library = IconLibraryPath();

    CollectedIcons().clear();
    // Collected before the program's icons, so the existing ones keep their places at the front.
    if (std::filesystem::exists(library, ec))
        CollectIcons(library, true);

    const std::size_t slash = runFile.rfind(platform::kPathSeparator);
    // A slash at position 0 is kept as the directory: "/prog" splits into "/" and "prog",
    // "/opt/a/prog" into "/opt/a" and "prog".
    const std::string directory = slash == std::string::npos ? std::string()
                                                             : runFile.substr(0, slash == 0 ? 1 : slash);
    const std::string name = slash == std::string::npos ? runFile : runFile.substr(slash + 1);
    std::string program;
    // As in the Windows call, results up to 32 are errors; the library is then rewritten without a
    // new icon.
    if (platform::FindExecutable(name, directory, program) > 32)
        CollectIcons(program, false);

    // With too many icons this returns false before it touches the disk, and the old library
    // stays.
    WriteIconLibrary(library);
}

} // namespace builder
