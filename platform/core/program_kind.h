#pragma once
// What kind of program a file is: one of this system, or a DOS or Windows
// program that only an emulator runs here. Told by the file's header (the
// "MZ" header and the new header that its e_lfanew names) and its name.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

enum class ProgramKind {
    Native,       // this system's own: ELF, a script, anything else
    Dos,          // "MZ" without a Windows header, or named .com or .bat
    Windows,      // "MZ" with an "NE" or "PE\0\0" header at e_lfanew
    DosOrWindows, // named .exe, file not seen yet (ProgramKindOfName only)
};

// The old DOS header: e_lfanew, the offset of the new header, lies at 0x3C.
inline constexpr std::size_t kDosHeaderSize = 0x40;
inline constexpr std::size_t kNewHeaderOffsetAt = 0x3C;

// Up to n bytes of the file at offset (fewer at its end, none past it).
using ReadAt = std::function<std::string(std::uint64_t offset, std::size_t n)>;

// The kind of a program called `name` whose file holds `size` bytes,
// read through readAt: no more than its DOS header and the new header's
// signature is read, and e_lfanew counts only when the signature lies
// inside the file. A file that begins with "\x7F" "ELF" or "#!" is Native
// whatever its name.
ProgramKind ProgramKindOf(std::string_view name, std::uint64_t size, const ReadAt& readAt);

// The same for a file held in memory.
ProgramKind ProgramKindOfBytes(std::string_view name, std::string_view bytes);

// The same for the file at path, read without blocking; Native for what
// cannot be read or is no plain file.
ProgramKind ProgramKindOfFile(const std::string& path);

// What a program's name alone tells (case does not count): .com and .bat
// are Dos, .exe DosOrWindows, anything else Native.
ProgramKind ProgramKindOfName(std::string_view name);

} // namespace platform
