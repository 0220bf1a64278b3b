#pragma once
// Text helpers: UTF-8 aware cuts and the system's line reading rules.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/files.h"

namespace platform {

// Number of characters (code points) in UTF-8 text.
std::size_t CharCount(std::string_view text);
// The first `limit` characters of UTF-8 text, never splitting a character.
std::string CutToChars(std::string_view text, std::size_t limit);

// Compares ASCII letters without regard to case.
bool EqualsNoCase(std::string_view a, std::string_view b);
std::string ToLowerAscii(std::string_view text);
std::string ToUpperAscii(std::string_view text);

// The text without the blanks, tabs and line ends at its ends.
std::string TrimSpace(std::string_view text);

// Reads text lines as every reader of the system does: a line ends at CR,
// LF or CR LF; the byte 0x1A ends the file. Each line keeps at most its
// limit of characters; the rest of the line is skipped.
class LineReader {
public:
    explicit LineReader(std::string bytes);
    bool AtEnd() const;
    // The next line, cut to `limit` characters; empty at the end.
    std::string Next(std::size_t limit = std::string::npos);
    void Skip() { Next(0); }

private:
    std::string bytes_;
    std::size_t pos_ = 0;
};

// Writes the lines, each ended by kLineEnd; false on failure.
bool WriteTextLines(const std::string& path, const std::vector<std::string>& lines);
// The pieces of bytes between separators (none after a last separator).
std::vector<std::string> SplitAt(const std::string& bytes, char separator);
// The words of a parameter string as programs are started with them here:
// split at blanks, with no empty words.
std::vector<std::string> ParamWords(const std::string& params);

} // namespace platform
