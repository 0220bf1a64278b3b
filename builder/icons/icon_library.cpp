#include "builder/icons/icon_library.h"

#include "builder/icons/ne_templates.h"
#include "platform/association.h"
#include "platform/conventions.h"
#include "platform/messagebox.h"
#include "platform/text.h"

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

constexpr std::size_t kColourBitmap = 0x68;  // after the header and 16 colours
constexpr std::size_t kColourRow = 16;
constexpr std::size_t kAndMask = 0x268;
constexpr std::size_t kMaskRow = 4;

constexpr std::size_t kNeHeader = 0x100;
constexpr std::size_t kIconBlock = 752;   // image and fill
constexpr std::size_t kGroupBlock = 32;   // group header, entry and fill
constexpr std::uint16_t kIconUnits = kIconBlock / 16;
constexpr std::uint16_t kGroupUnits = kGroupBlock / 16;
constexpr std::uint16_t kResourceFlags = 0x1C30;  // movable, shared, discardable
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
    PutWord(out, static_cast<std::uint16_t>(dataOffset / 16));
    PutWord(out, units);
    PutWord(out, kResourceFlags);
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

// The DOS-style error number of a failed write.
int IoErrorCode(int error)
{
    switch (error) {
    case ENOENT: case ENOTDIR: return 3;    // path not found
    case EMFILE: case ENFILE: return 4;     // too many open files
    case EACCES: case EPERM: case EISDIR: return 5;  // access denied
    case EROFS: return 150;                 // disk is write-protected
    default: return 101;                    // disk write error
    }
}

} // namespace

void StampIconBadge(IconImage& image)
{
    for (std::size_t row = 0; row < 10; ++row) {
        for (std::size_t b = 0; b < 5; ++b)
            image[kColourBitmap + kColourRow * row + 11 + b] = IconBadge.colour[row][b];
        std::uint8_t& mask2 = image[kAndMask + kMaskRow * row + 2];
        mask2 = static_cast<std::uint8_t>((mask2 & 0xFC) | IconBadge.maskLowBits[row]);
        image[kAndMask + kMaskRow * row + 3] = IconBadge.maskByte3[row];
    }
}

std::string BuildIconLibrary(const IconTable& icons)
{
    const std::size_t n = icons.size();
    const std::size_t len = 24 * n + 82;
    std::string out;
    out.reserve(0x190 + len + 784 * n);

    PutBytes(out, LoadRcData("HEADER").first(kHeaderTemplateSize));
    PatchWord(out, kNeHeader + 0x04, static_cast<std::uint16_t>(len + 0x0D));   // entry table
    PatchWord(out, kNeHeader + 0x26, static_cast<std::uint16_t>(len + 0x02));   // resident names
    PatchWord(out, kNeHeader + 0x28, static_cast<std::uint16_t>(len + 0x0D));   // module references
    PatchWord(out, kNeHeader + 0x2A, static_cast<std::uint16_t>(len + 0x0D));   // imported names
    PatchWord(out, kNeHeader + 0x2C, static_cast<std::uint16_t>(len + 0x10F));  // non-resident names

    // The data starts after the names, on the next multiple of 16.
    const std::size_t namesEnd = kNeHeader + len + kNamesTemplateSize;
    const std::size_t dataStart = namesEnd + (16 - namesEnd % 16);
    const std::size_t groupStart = dataStart + kIconBlock * n;

    PutWord(out, 4);  // alignment shift
    PutTypeRecord(out, kIntegerId | 0x03, n);
    for (std::size_t i = 1; i <= n; ++i)
        PutResourceRecord(out, dataStart + (i - 1) * kIconBlock, kIconUnits, i);
    PutTypeRecord(out, kIntegerId | 0x0E, n);
    for (std::size_t i = 1; i <= n; ++i)
        PutResourceRecord(out, groupStart + (i - 1) * kGroupBlock, kGroupUnits, i);
    PutBytes(out, LoadRcData("NAMES").first(kNamesTemplateSize));
    PutFill(out);

    for (const IconRecord& icon : icons) {
        IconImage image = icon.image;
        StampIconBadge(image);
        PutBytes(out, image);
        PutFill(out);
    }
    for (std::size_t i = 1; i <= n; ++i) {
        IconEntry entry = icons[i - 1].entry;
        entry[12] = static_cast<std::uint8_t>(i & 0xFF);
        entry[13] = static_cast<std::uint8_t>(i >> 8);
        PutWord(out, 0);  // reserved
        PutWord(out, 1);  // icon
        PutWord(out, 1);  // one entry
        PutBytes(out, entry);
        PutFill(out);
    }
    return out;
}

void WriteIconLibrary(const std::string& path)
{
    const std::string bytes = BuildIconLibrary(CollectedIcons());
    errno = 0;
    if (!platform::ReplaceFileAtomically(path, bytes))
        platform::FatalIoError(IoErrorCode(errno));
    CollectedIcons().clear();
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
    CollectIcons(library, true);

    const std::size_t slash = runFile.rfind(platform::kPathSeparator);
    const std::string directory =
        slash == std::string::npos ? std::string() : runFile.substr(0, slash == 0 ? 1 : slash);
    const std::string name = slash == std::string::npos ? runFile : runFile.substr(slash + 1);
    std::string program;
    if (platform::FindExecutable(name, directory, program) > 32)
        CollectIcons(program, false);

    WriteIconLibrary(library);
}

} // namespace builder
