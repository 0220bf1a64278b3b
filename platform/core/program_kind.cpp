/*
 * Sorts a program file by its first bytes and turns to its name only when they settle nothing.
 * ProgramKindOfBytes and ProgramKindOfFile wrap their source in a ReadAt callback for
 * ProgramKindOf, which reads the first 64 bytes and leaves an "MZ" file to KindOfMzFile and its
 * second, four-byte read. No state is kept between calls.
 */
#include "platform/core/program_kind.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/conventions.h"
#include "platform/core/scoped_fd.h"
#include "platform/core/text.h"

namespace platform {

namespace {

// The extension of a path's last name, from its last dot; empty without one.
std::string_view ExtensionOf(std::string_view name)
{
    const std::size_t slash = name.rfind(kPathSeparator);
    if (slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

// bytes must hold at least four, as they are indexed unchecked. 80 00 00 00 gives 0x80.
std::uint32_t LittleEndian32(std::string_view bytes)
{
    std::uint32_t value = 0;
    for (std::size_t i = 4; i-- > 0;)
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

// Windows or Dos for a file that begins with "MZ": the new header that
// e_lfanew names, when the file holds its signature.
ProgramKind KindOfMzFile(std::uint64_t size, std::string_view head, const ReadAt& readAt)
{
    if (head.size() < kDosHeaderSize)
        return ProgramKind::Dos;
    const std::uint64_t offset = LittleEndian32(head.substr(kNewHeaderOffsetAt, 4));
    // offset is at most 0xFFFFFFFF in a 64-bit type, so adding 2 cannot wrap. Two bytes are enough
    // for "NE"; "PE" needs all four and is checked by the length read.
    if (offset + 2 > size)
        return ProgramKind::Dos;
    const std::string signature = readAt(offset, 4);
    if (signature.size() >= 2 && signature.compare(0, 2, "NE") == 0)
        return ProgramKind::Windows;
    // The length is given because a view of the bare literal would end at its first zero byte.
    if (signature.size() == 4 && signature == std::string_view("PE\0\0", 4))
        return ProgramKind::Windows;
    return ProgramKind::Dos;
}

} // namespace

ProgramKind ProgramKindOfName(std::string_view name)
{
    const std::string_view extension = ExtensionOf(name);
    if (EqualsNoCase(extension, ".com") || EqualsNoCase(extension, ".bat"))
        return ProgramKind::Dos;
    if (EqualsNoCase(extension, ".exe"))
        return ProgramKind::DosOrWindows;
    return ProgramKind::Native;
}

ProgramKind ProgramKindOf(std::string_view name, std::uint64_t size, const ReadAt& readAt)
{
    const std::string head = readAt(0, kDosHeaderSize);
    if (head.starts_with("MZ"))
        return KindOfMzFile(size, head, readAt);
    // The literal is split because E is a hex digit and would be read as part of the escape.
    if (head.starts_with("\x7F"
                         "ELF") ||
        head.starts_with("#!"))
        return ProgramKind::Native;
    // A .com or .bat has no header to tell it by, so its name decides; an .exe without "MZ"
    // becomes Native.
    return ProgramKindOfName(name) == ProgramKind::Dos ? ProgramKind::Dos : ProgramKind::Native;
}

ProgramKind ProgramKindOfBytes(std::string_view name, std::string_view bytes)
{
    return ProgramKindOf(name, bytes.size(), [bytes](std::uint64_t offset, std::size_t n) {
        return offset >= bytes.size() ? std::string() : std::string(bytes.substr(offset, n));
    });
}

ProgramKind ProgramKindOfFile(const std::string& path)
{
    // O_NONBLOCK keeps the open of a FIFO without a writer from waiting.
    const ScopedFd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (fd.get() < 0 || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return ProgramKind::Native;
    return ProgramKindOf(path, static_cast<std::uint64_t>(st.st_size), [&fd](std::uint64_t offset, std::size_t n) {
        std::string bytes(n, '\0');
        const ssize_t got = offset > static_cast<std::uint64_t>(INT64_MAX)
                                ? -1
                                : pread(fd.get(), bytes.data(), n, static_cast<off_t>(offset));
        bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        return bytes;
    });
}

} // namespace platform
