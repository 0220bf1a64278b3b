/*
 * Tells whether a program belongs in a terminal by the shared libraries that its ELF file names.
 * NeededLibraries reads through a ReadAt callback, so the same walk serves bytes in memory and an
 * open file. It goes from the ELF header to the program headers, then to the dynamic section, and
 * last to the string table with the names. No value means that the input could not be followed as
 * ELF; an empty list means that it names no library.
 */
#include "builder/shell/terminal_program.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <functional>

namespace builder {

namespace {

// Reads up to size bytes at offset into out; the number read, fewer at the
// end of the input.
using ReadAt = std::function<std::size_t(std::uint64_t offset, std::size_t size, void* out)>;

// Bounds of the walk: no real program comes near them.
constexpr std::size_t kMaxDynamicEntries = 1 << 16;
constexpr std::size_t kMaxNeeded = 1024;
// A name with no NUL by this length makes the whole walk fail.
constexpr std::size_t kMaxNameLength = 4096;

// Where the fields of the headers lie, for one ELF class.
struct Layout {
    bool is64 = false;
    bool bigEndian = false;
    // Sizes and offsets in bytes within the header, a program header and a dynamic entry.
    std::size_t headerSize, phoff, phentsize, phnum;
    std::size_t phdrSize, pType, pOffset, pVaddr, pFilesz;
    std::size_t dynSize, dTag, dVal;
};

// The initialisers follow the member order of Layout. Byte order is not part of the class, so it
// starts as false and NeededLibraries sets it for each input.
template <class Ehdr, class Phdr, class Dyn>
constexpr Layout LayoutOf(bool is64)
{
    return {is64,
            false,
            sizeof(Ehdr),
            offsetof(Ehdr, e_phoff),
            offsetof(Ehdr, e_phentsize),
            offsetof(Ehdr, e_phnum),
            sizeof(Phdr),
            offsetof(Phdr, p_type),
            offsetof(Phdr, p_offset),
            offsetof(Phdr, p_vaddr),
            offsetof(Phdr, p_filesz),
            sizeof(Dyn),
            offsetof(Dyn, d_tag),
            offsetof(Dyn, d_un)};
}

constexpr Layout kLayout32 = LayoutOf<Elf32_Ehdr, Elf32_Phdr, Elf32_Dyn>(false);
constexpr Layout kLayout64 = LayoutOf<Elf64_Ehdr, Elf64_Phdr, Elf64_Dyn>(true);

// An unsigned field of size bytes in the file's byte order.
std::uint64_t Field(const unsigned char* at, std::size_t size, bool bigEndian)
{
    std::uint64_t value = 0;
    // Independent of the host's byte order: the bytes 01 02 give 0x0201 in a little-endian file
    // and 0x0102 in a big-endian one.
    for (std::size_t i = 0; i < size; ++i)
        value |= std::uint64_t(at[bigEndian ? size - 1 - i : i]) << (8 * i);
    return value;
}

// A word of the class: 4 bytes in ELF32, 8 in ELF64.
std::uint64_t Word(const Layout& l, const unsigned char* at)
{
    return Field(at, l.is64 ? 8 : 4, l.bigEndian);
}

struct Segment {
    std::uint64_t offset, vaddr, filesz;
};

// The file offset of a virtual address, by the loadable segment that holds it.
std::optional<std::uint64_t> FileOffsetOf(const std::vector<Segment>& loads, std::uint64_t address)
{
    // Comparing the distance with filesz avoids the sum vaddr + filesz, which could overflow. With
    // vaddr 0x401000 and offset 0x1000, address 0x401020 lies at 0x1020. Memory beyond filesz has
    // no bytes in the file and is not matched.
    for (const Segment& s : loads)
        if (address >= s.vaddr && address - s.vaddr < s.filesz)
            return s.offset + (address - s.vaddr);
    return std::nullopt;
}

bool ReadFully(const ReadAt& read, std::uint64_t offset, std::size_t size, void* out)
{
    return read(offset, size, out) == size;
}

// The text that starts at offset, up to its NUL, within limit bytes.
std::optional<std::string> ReadName(const ReadAt& read, std::uint64_t offset, std::uint64_t limit)
{
    std::string name;
    std::array<char, 256> chunk;
    while (name.size() < kMaxNameLength && limit > 0) {
        // Capped by limit so that the search for the NUL stays inside the string table.
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), limit));
        const std::size_t got = read(offset, want, chunk.data());
        // The input ended before a NUL, so the name is incomplete.
        if (got == 0)
            return std::nullopt;
        const char* end = static_cast<const char*>(std::memchr(chunk.data(), '\0', got));
        if (end)
            return name.append(chunk.data(), static_cast<std::size_t>(end - chunk.data()));
        name.append(chunk.data(), got);
        // Advances by what was really read, so a short read just continues from there.
        offset += got;
        limit -= got;
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> NeededLibraries(const ReadAt& read)
{
    // These bytes come first because they have the same place in both classes and decide how the
    // rest is read.
    unsigned char ident[EI_NIDENT];
    if (!ReadFully(read, 0, sizeof ident, ident) || std::memcmp(ident, ELFMAG, SELFMAG) != 0)
        return std::nullopt;
    if (ident[EI_CLASS] != ELFCLASS32 && ident[EI_CLASS] != ELFCLASS64)
        return std::nullopt;
    if (ident[EI_DATA] != ELFDATA2LSB && ident[EI_DATA] != ELFDATA2MSB)
        return std::nullopt;
    Layout l = ident[EI_CLASS] == ELFCLASS64 ? kLayout64 : kLayout32;
    l.bigEndian = ident[EI_DATA] == ELFDATA2MSB;

    // The 64-bit header is the larger one, so the buffer fits either class.
    unsigned char header[sizeof(Elf64_Ehdr)];
    if (!ReadFully(read, 0, l.headerSize, header))
        return std::nullopt;
    const std::uint64_t phoff = Word(l, header + l.phoff);
    const std::uint64_t phentsize = Field(header + l.phentsize, 2, l.bigEndian);
    const std::uint64_t phnum = Field(header + l.phnum, 2, l.bigEndian);
    // PN_XNUM says that the real count is kept outside this header, which the walk does not
    // follow. Entries smaller than the known structure could not hold its fields.
    if (phnum == PN_XNUM || (phnum > 0 && phentsize < l.phdrSize))
        return std::nullopt;

    std::vector<Segment> loads;
    std::optional<Segment> dynamic;
    for (std::uint64_t i = 0; i < phnum; ++i) {
        unsigned char phdr[sizeof(Elf64_Phdr)];
        // The step is the file's own entry size, which may exceed the part read here.
        if (!ReadFully(read, phoff + i * phentsize, l.phdrSize, phdr))
            return std::nullopt;
        const Segment s{Word(l, phdr + l.pOffset), Word(l, phdr + l.pVaddr), Word(l, phdr + l.pFilesz)};
        const std::uint64_t type = Field(phdr + l.pType, 4, l.bigEndian);
        if (type == PT_LOAD)
            loads.push_back(s);
        else if (type == PT_DYNAMIC && !dynamic)
            dynamic = s;
    }
    std::vector<std::string> needed;
    if (!dynamic)
        return needed; // statically linked

    // Names are only noted as offsets at first, since DT_STRTAB may come after the DT_NEEDED
    // entries.
    std::vector<std::uint64_t> nameOffsets;
    std::optional<std::uint64_t> strtab;
    // Without DT_STRSZ the table counts as unbounded; the end of the input and kMaxNameLength
    // still stop a name.
    std::uint64_t strsz = UINT64_MAX;
    // Only whole entries count: 40 bytes hold two entries of 16.
    const std::uint64_t entries = std::min<std::uint64_t>(dynamic->filesz / l.dynSize, kMaxDynamicEntries);
    for (std::uint64_t i = 0; i < entries; ++i) {
        unsigned char dyn[sizeof(Elf64_Dyn)];
        if (!ReadFully(read, dynamic->offset + i * l.dynSize, l.dynSize, dyn))
            return std::nullopt;
        const std::uint64_t tag = Word(l, dyn + l.dTag), value = Word(l, dyn + l.dVal);
        if (tag == DT_NULL)
            break;
        // Names beyond kMaxNeeded are passed over without failing the walk.
        if (tag == DT_NEEDED && nameOffsets.size() < kMaxNeeded)
            nameOffsets.push_back(value);
        else if (tag == DT_STRTAB)
            strtab = value;
        else if (tag == DT_STRSZ)
            strsz = value;
    }
    if (nameOffsets.empty())
        return needed;
    // DT_STRTAB holds a virtual address, so the loadable segments must translate it before
    // anything can be read.
    const std::optional<std::uint64_t> strings = strtab ? FileOffsetOf(loads, *strtab) : std::nullopt;
    if (!strings)
        return std::nullopt;
    for (std::uint64_t offset : nameOffsets) {
        // The first test also keeps strsz - offset below from wrapping; the second catches a sum
        // that wrapped around.
        if (offset >= strsz || *strings + offset < *strings)
            return std::nullopt;
        std::optional<std::string> name = ReadName(read, *strings + offset, strsz - offset);
        if (!name)
            return std::nullopt;
        needed.push_back(std::move(*name));
    }
    return needed;
}

} // namespace

std::optional<std::vector<std::string>> ElfNeededLibraries(std::string_view bytes)
{
    return NeededLibraries([bytes](std::uint64_t offset, std::size_t size, void* out) -> std::size_t {
        // Tested before the subtraction below, which would wrap for an offset past the end.
        if (offset >= bytes.size())
            return 0;
        const std::size_t n = std::min<std::uint64_t>(size, bytes.size() - offset);
        std::memcpy(out, bytes.data() + offset, n);
        return n;
    });
}

std::optional<std::vector<std::string>> ElfNeededLibrariesOfFile(const std::string& path)
{
    // O_NONBLOCK keeps the open from waiting for a writer when path is a FIFO; the type is checked
    // only afterwards.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st;
    std::optional<std::vector<std::string>> needed;
    // Asked of the open descriptor, so the check concerns the very file that is read.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        needed = NeededLibraries([fd](std::uint64_t offset, std::size_t size, void* out) -> std::size_t {
            // off_t is signed, and a larger offset would turn negative in the cast.
            if (offset > static_cast<std::uint64_t>(INT64_MAX))
                return 0;
            const ssize_t n = pread(fd, out, size, static_cast<off_t>(offset));
            // An error counts like the end of the file, and the walk then gives no value.
            return n > 0 ? static_cast<std::size_t>(n) : 0;
        });
    close(fd);
    return needed;
}

bool IsDisplayLibrary(std::string_view name)
{
    // A needed name may carry a path; only its last part is compared.
    const std::size_t slash = name.rfind('/');
    if (slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    // Prefixes leave the version open: "libgtk-3.so.0" matches "libgtk".
    for (std::string_view prefix : {"libX11", "libxcb", "libwayland-client", "libgtk", "libgdk", "libSDL"})
        if (name.starts_with(prefix))
            return true;
    // libQt6Gui.so.6, libQt5Widgets.so.5, libQtGui.so.4
    if (!name.starts_with("libQt"))
        return false;
    // Cut at ".so", "libQt6Widgets.so.6" ends with "Widgets" and counts, while "libQt6Core.so.6"
    // does not. Without ".so" the whole name is kept.
    const std::string_view stem = name.substr(0, name.find(".so"));
    return stem.ends_with("Gui") || stem.ends_with("Widgets");
}

bool IsTerminalProgram(const std::string& path)
{
    const std::optional<std::vector<std::string>> needed = ElfNeededLibrariesOfFile(path);
    // A script or an unreadable file has no value and is not marked. A static program has an empty
    // list, for which none_of is true, so it is marked.
    return needed && std::none_of(needed->begin(), needed->end(), IsDisplayLibrary);
}

} // namespace builder
