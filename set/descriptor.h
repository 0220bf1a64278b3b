#pragma once
// The descriptor (.sk0): seven text lines, and an eighth for a terminal
// program. One writer and one reader; each program reads with its own
// limits.
#include <cstddef>
#include <string>

#include "platform/core/result.h"
#include "platform/core/text.h"

namespace set {

// I/O error numbers of a descriptor that cannot be read, as the DOS
// runtime gives them (2 missing, 5 access denied ... for what the system
// said).
// No plain file (a pipe, a device, a link to one) or larger than any
// descriptor: the disk read error. Nothing waits for such a file.
inline constexpr int kNoDescriptorFile = 100;
// A line 2 that holds no number.
inline constexpr int kInvalidNumericFormat = 106;

// How line 2, the packer's number, is read.
enum class PackerNumberRule {
    Digits,    // one line of one to four decimal digits; else 0
    DosNumber, // a decimal number after blanks and empty lines, its low 16
               // bits with the sign; the rest of its line skipped; else
               // kInvalidNumericFormat
    Skipped,   // one line, not read: the number stays 0
};

// How one program reads a descriptor: how many characters it keeps of each
// line (kWholeLine: all), and its rule for line 2.
inline constexpr std::size_t kWholeLine = std::string::npos;
struct DescriptorReading {
    std::size_t archiveName = kWholeLine; // line 1
    PackerNumberRule packerNumber = PackerNumberRule::Digits;
    std::size_t packerNumberLine = 8;      // line 2, for the Digits rule
    std::size_t packerExe = kWholeLine;    // line 3
    std::size_t packParams = kWholeLine;   // line 4
    std::size_t unpackerExe = kWholeLine;  // line 5
    std::size_t unpackParams = kWholeLine; // line 6
    std::size_t runFile = kWholeLine;      // line 7
    std::size_t terminalLine = kWholeLine; // line 8
};

struct Descriptor {
    std::string archiveName;      // line 1
    int packerIndex = 0;          // line 2: 1 ARJ, 2 ZIP, 3 RAR
    std::string packerExe;        // line 3
    std::string packParams;       // line 4
    std::string unpackerExe;      // line 5
    std::string unpackParams;     // line 6: the unpack stem
    std::string runFile;          // line 7; empty for no program
    bool terminalProgram = false; // line 8 is kTerminalLine
    // Read in the Windows sense (set/windows_set.h): the reader has then
    // made lines 3 and 5 name the packers as the program start finds them.
    bool windowsMade = false;
};

// Writes the seven lines, and kTerminalLine as an eighth for a terminal
// program; the file is created or truncated.
platform::Status WriteDescriptor(const std::string& path, const Descriptor& descriptor);

// The descriptor's bytes, or a failure whose code is the I/O error number
// (kNoDescriptorFile for what is no plain file or is too large).
platform::Result<std::string> LoadDescriptor(const std::string& path);

// Line 1 as reading keeps it.
std::string ReadArchiveName(platform::LineReader& lines, const DescriptorReading& reading);
// Lines 2 to 8, after line 1 (archiveName) has been read; missing lines
// read as empty. Fails with kInvalidNumericFormat only by the DosNumber rule.
platform::Result<Descriptor> ReadDescriptorRest(platform::LineReader& lines, std::string archiveName,
                                                const DescriptorReading& reading);
// The whole file: LoadDescriptor, then its lines.
platform::Result<Descriptor> ReadDescriptor(const std::string& path, const DescriptorReading& reading);

// Line 2 by the Digits rule: one to four decimal digits, else 0.
int ParsePackerIndex(std::string_view line);

} // namespace set
