#include "set/descriptor.h"

#include <cerrno>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/files.h"
#include "set/set_files.h"
#include "set/windows_set.h"

namespace set {

namespace {

// Line 2 by the DosNumber rule; nothing when there is no number.
std::optional<int> ReadDosNumber(platform::LineReader& lines)
{
    std::string line;
    std::size_t pos = 0;
    for (;;) {
        if (lines.AtEnd())
            return std::nullopt;
        line = lines.Next();
        pos = line.find_first_not_of(" \t");
        if (pos != std::string::npos)
            break;
    }
    bool negative = false;
    // The index steps past the sign in the same expression that tests it, so a lone "-" leaves no
    // digits and fails below.
    if (line[pos] == '+' || line[pos] == '-')
        negative = line[pos++] == '-';
    std::size_t digits = pos;
    long value = 0;
    // Masking at each step keeps value within 16 bits, so a long run of digits cannot overflow:
    // 65537 becomes 1.
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9')
        value = (value * 10 + (line[digits++] - '0')) & 0xFFFF;
    // A number must end at a blank or at the line's end: "12 x" reads as 12, "12x" as no number.
    if (digits == pos || (digits < line.size() && line[digits] != ' ' && line[digits] != '\t'))
        return std::nullopt;
    // The low 16 bits are read as signed, so 40000 gives -25536.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(negative ? -value : value));
}

} // namespace

platform::Status WriteDescriptor(const std::string& path, const Descriptor& d)
{
    std::vector<std::string> lines{
        d.archiveName, std::to_string(d.packerIndex), d.packerExe, d.packParams, d.unpackerExe, d.unpackParams,
        d.runFile};
    if (d.terminalProgram)
        lines.emplace_back(kTerminalLine);
    if (!platform::WriteTextLines(path, lines))
        return platform::SystemFailure(path);
    return {};
}

platform::Result<std::string> LoadDescriptor(const std::string& path)
{
    platform::Result<std::string> read = platform::ReadFileBytes(path, platform::kDescriptorReadLimit);
    if (read)
        return std::move(read).Value();
    const int error = read.Error().code;
    // These two codes stand for what is no plain file or is over the read limit, so they get a
    // number of their own instead of a translated one.
    if (error == EINVAL || error == EFBIG)
        return platform::Failure{kNoDescriptorFile, path};
    return platform::Failure{platform::IoErrorNumber(error), path};
}

std::string ReadArchiveName(platform::LineReader& lines, const DescriptorReading& reading)
{
    return lines.Next(reading.archiveName);
}

platform::Result<Descriptor> ReadDescriptorRest(platform::LineReader& lines, std::string archiveName,
                                                const DescriptorReading& reading)
{
    Descriptor d;
    d.archiveName = std::move(archiveName);
    // Line 2 as a line counts for the Windows sense only where it is one.
    std::string packerNumberLine;
    switch (reading.packerNumber) {
    case PackerNumberRule::Digits:
        packerNumberLine = lines.Next(reading.packerNumberLine);
        d.packerIndex = ParsePackerIndex(packerNumberLine);
        break;
    case PackerNumberRule::DosNumber:
        if (std::optional<int> number = ReadDosNumber(lines))
            d.packerIndex = *number;
        else
            return platform::Failure{kInvalidNumericFormat, "wiersz 2 nie jest liczbą"};
        break;
    case PackerNumberRule::Skipped: lines.Skip(); break;
    }
    d.packerExe = lines.Next(reading.packerExe);
    d.packParams = lines.Next(reading.packParams);
    d.unpackerExe = lines.Next(reading.unpackerExe);
    d.unpackParams = lines.Next(reading.unpackParams);
    d.runFile = lines.Next(reading.runFile);
    d.terminalProgram = IsTerminalLine(lines.Next(reading.terminalLine));
    d.windowsMade = IsWindowsMadeSet(
        {d.archiveName, packerNumberLine, d.packerExe, d.packParams, d.unpackerExe, d.unpackParams, d.runFile});
    if (d.windowsMade) {
        d.packerExe = WindowsProgramName(d.packerExe);
        d.unpackerExe = WindowsProgramName(d.unpackerExe);
    }
    return d;
}

platform::Result<Descriptor> ReadDescriptor(const std::string& path, const DescriptorReading& reading)
{
    platform::Result<std::string> bytes = LoadDescriptor(path);
    if (!bytes)
        return bytes.Error();
    platform::LineReader lines(std::move(bytes).Value());
    std::string archiveName = ReadArchiveName(lines, reading);
    return ReadDescriptorRest(lines, std::move(archiveName), reading);
}

int ParsePackerIndex(std::string_view line)
{
    // Four digits reach 9999 at most, so number cannot overflow. "0003" gives 3, while "12345" and
    // "3 " give 0. With the default limit of 8 characters, a line that is too long still arrives
    // with more than 4 and is refused, not cut to a valid number.
    if (line.empty() || line.size() > 4)
        return 0;
    int number = 0;
    for (char c : line) {
        if (c < '0' || c > '9')
            return 0;
        number = number * 10 + (c - '0');
    }
    return number;
}

} // namespace set
