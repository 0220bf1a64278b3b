/*
 * Turns a RunnerRequest into bytes and back, strictly enough that bytes of another shape give
 * nothing. EncodeRunnerRequest writes five fields, each with a zero byte after it;
 * DecodeRunnerRequest splits at those zeros, then checks the count, the magic and the command
 * before it copies the strings out.
 */
#include "platform/core/runner_message.h"

#include <charconv>
#include <vector>

namespace platform {

namespace {

constexpr std::string_view kMagic = "SK1";
constexpr std::size_t kFields = 5; // magic, command, title, archive directory, program
// Nine digits reach 999999999 at most, which fits a 32-bit int. Only commands from 0 to that
// number survive the round trip.
constexpr std::size_t kMaxCommandDigits = 9;

// The fields of bytes, each ended by a zero byte; nothing when the last has no end.
std::optional<std::vector<std::string_view>> SplitFields(std::string_view bytes)
{
    std::vector<std::string_view> fields;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\0');
        if (end == std::string_view::npos)
            return std::nullopt;
        // Two zero bytes in a row give an empty field, so an empty title is kept. The views point
        // into bytes and must not outlive them.
        fields.push_back(bytes.substr(0, end));
        bytes.remove_prefix(end + 1);
    }
    return fields;
}

// A command in decimal without sign or leading zeros.
std::optional<int> ParseCommand(std::string_view text)
{
    if (text.empty() || text.size() > kMaxCommandDigits || (text.size() > 1 && text[0] == '0') ||
        text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

std::string EncodeRunnerRequest(const RunnerRequest& request)
{
    const std::string command = std::to_string(request.command);
    std::string bytes;
    for (std::string_view field : {kMagic, std::string_view(command), std::string_view(request.title),
                                   std::string_view(request.archiveDir), std::string_view(request.program)}) {
        bytes += field;
        bytes += '\0';
    }
    return bytes;
}

std::optional<RunnerRequest> DecodeRunnerRequest(std::string_view bytes)
{
    const auto fields = SplitFields(bytes);
    // The count is tested before any field is indexed. A zero byte inside a title would make six
    // fields and be refused here.
    if (!fields || fields->size() != kFields || (*fields)[0] != kMagic)
        return std::nullopt;
    const auto command = ParseCommand((*fields)[1]);
    if (!command)
        return std::nullopt;
    return RunnerRequest{*command, std::string((*fields)[2]), std::string((*fields)[3]), std::string((*fields)[4])};
}

} // namespace platform
