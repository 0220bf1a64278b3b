/*
 * Counts, cuts and splits byte strings, treating UTF-8 characters as units where lengths matter
 * and leaving bytes outside ASCII untouched when case changes. A LineReader takes the whole text
 * at once and moves one position through it; its cut goes through CutToChars, so a limit counts
 * characters, not bytes. SplitAt serves ParamWords, which drops the empty pieces.
 */
#include "platform/core/text.h"

#include "platform/core/conventions.h"
#include "platform/core/files.h"

#include <algorithm>
#include <fstream>

namespace platform {

namespace {

bool IsContinuationByte(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Byte length of the first `limit` characters of text.
std::size_t PrefixBytes(std::string_view text, std::size_t limit)
{
    std::size_t pos = 0, chars = 0;
    while (pos < text.size() && chars < limit) {
        // The first byte is taken whatever it is, so the loop moves on even at a stray
        // continuation byte; "żab" with limit 2 gives 3 bytes, two for ż and one for a.
        ++pos;
        while (pos < text.size() && IsContinuationByte(static_cast<unsigned char>(text[pos])))
            ++pos;
        ++chars;
    }
    return pos;
}

constexpr char kEndOfFile = 0x1A;

// text with the ASCII letters from..from+25 moved to to..to+25.
std::string WithLettersMoved(std::string_view text, char from, char to)
{
    std::string moved(text);
    for (char& c : moved)
        if (c >= from && c <= from + 25)
            c = static_cast<char>(c - from + to);
    return moved;
}

} // namespace

std::size_t CharCount(std::string_view text)
{
    std::size_t count = 0;
    for (unsigned char c : text)
        if (!IsContinuationByte(c))
            ++count;
    return count;
}

std::string CutToChars(std::string_view text, std::size_t limit)
{
    return std::string(text.substr(0, PrefixBytes(text, limit)));
}

std::string ToLowerAscii(std::string_view text)
{
    return WithLettersMoved(text, 'A', 'a');
}

std::string ToUpperAscii(std::string_view text)
{
    return WithLettersMoved(text, 'a', 'A');
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

std::string TrimSpace(std::string_view text)
{
    constexpr std::string_view kSpace = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos)
        return {};
    // At least one other character exists here, so the second search succeeds.
    return std::string(text.substr(first, text.find_last_not_of(kSpace) - first + 1));
}

LineReader::LineReader(std::string bytes) : bytes_(std::move(bytes))
{
    std::size_t eof = bytes_.find(kEndOfFile);
    if (eof != std::string::npos)
        bytes_.resize(eof);
}

bool LineReader::AtEnd() const
{
    return pos_ >= bytes_.size();
}

std::string LineReader::Next(std::size_t limit)
{
    std::size_t end = bytes_.find_first_of("\r\n", pos_);
    if (end == std::string::npos)
        end = bytes_.size();
    std::string line = CutToChars(std::string_view(bytes_).substr(pos_, end - pos_), limit);
    pos_ = end;
    // CR and LF are tested in turn, so CR LF counts as one end, while LF CR counts as two with an
    // empty line between.
    if (pos_ < bytes_.size() && bytes_[pos_] == '\r')
        ++pos_;
    if (pos_ < bytes_.size() && bytes_[pos_] == '\n')
        ++pos_;
    return line;
}

bool WriteTextLines(const std::string& path, const std::vector<std::string>& lines)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines)
        out << line << kLineEnd;
    // Buffered bytes are handed over here, so a write that fails late still shows in the stream's
    // state.
    out.flush();
    return static_cast<bool>(out);
}

std::vector<std::string> SplitAt(const std::string& bytes, char separator)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find(separator, start);
        if (end == std::string::npos)
            end = bytes.size();
        // An empty piece between two separators is kept, but nothing follows a last one: "a,,b,"
        // at ',' gives "a", "" and "b".
        pieces.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

std::vector<std::string> ParamWords(const std::string& params)
{
    std::vector<std::string> words;
    for (std::string& word : SplitAt(params, ' '))
        if (!word.empty())
            words.push_back(std::move(word));
    return words;
}

} // namespace platform
