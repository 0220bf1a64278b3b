/*
 * Gathers a program's output in an unlinked temporary file and turns it into clean text lines on
 * demand. LineCount and LastLines take the mutex, let LookLocked feed the new bytes to
 * OutputLines, and then ask that object for the result. OutputLines acts as a simple terminal with
 * a current line and a bounded list of finished ones. The remaining functions put those lines, and
 * the way a program ended, into words for messages.
 */
#include "platform/packer_output.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/conventions.h"
#include "platform/text.h"

namespace platform {

namespace {

// The length of the UTF-8 sequence at text[i], or 0 when none starts there.
std::size_t Utf8Length(std::string_view text, std::size_t i)
{
    // Lead bytes 0xC0, 0xC1 and 0xF5 upwards begin no valid sequence, and a continuation byte is
    // no lead either: each gives 0.
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                                       : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
    if (length == 0 || i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
            return 0;
    return length;
}

// Blanks made one, ends trimmed, bytes that are no UTF-8 made "?".
std::string CleanLine(std::string_view raw)
{
    std::string line;
    for (std::size_t i = 0; i < raw.size();) {
        if (raw[i] == ' ') {
            if (!line.empty() && line.back() != ' ')
                line += ' ';
            ++i;
            continue;
        }
        const std::size_t length = Utf8Length(raw, i);
        if (length == 0) {
            // Only one byte is skipped, so reading picks up again at the next one: a lone 0xB3
            // between "a" and "b" gives "a?b".
            line += '?';
            ++i;
        } else {
            line.append(raw.substr(i, length));
            i += length;
        }
    }
    if (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

std::string EndText(const char* subject, const char* ended, const char* stopped, std::optional<int> exitStatus,
                    int signal)
{
    // A signal takes precedence over an exit status; with neither, the text is empty.
    if (signal > 0)
        return std::string(subject) + " " + stopped + " sygnałem " + SignalText(signal);
    if (exitStatus)
        return std::string(subject) + " " + ended + " pracę z kodem " + std::to_string(*exitStatus);
    return {};
}

} // namespace

void OutputLines::Feed(std::string_view bytes)
{
    for (char c : bytes) {
        // The escape state outlives the call, so a colour sequence split between two feeds is
        // still dropped whole. In ESC [ 3 1 m the 'm' lies within 0x40 to 0x7E and ends it.
        if (escape_ == Escape::Start) {
            escape_ = c == '[' ? Escape::Sequence : Escape::None;
            continue;
        }
        if (escape_ == Escape::Sequence) {
            if (c >= 0x40 && c <= 0x7E)
                escape_ = Escape::None;
            continue;
        }
        // A CR clears nothing by itself; the next other character does. So "10%\r20%\n" leaves
        // "20%", while CR LF keeps its line.
        if (returned_ && c != '\n' && c != '\r')
            current_.clear();
        returned_ = false;
        switch (c) {
        case '\n': EndLine(); break;
        case '\r': returned_ = true; break;
        case '\b':
            // A whole character: its continuation bytes, then its lead.
            while (!current_.empty() && (static_cast<unsigned char>(current_.back()) & 0xC0) == 0x80)
                current_.pop_back();
            if (!current_.empty())
                current_.pop_back();
            break;
        case '\t': Put(' '); break;
        case '\x1b': escape_ = Escape::Start; break;
        default:
            if (static_cast<unsigned char>(c) >= 0x20 && c != '\x7f')
                Put(c);
        }
    }
}

void OutputLines::Put(char c)
{
    if (current_.size() < kLineBytes)
        current_ += c;
}

void OutputLines::EndLine()
{
    std::string line = CleanLine(current_);
    current_.clear();
    if (line.empty())
        return;
    // Blank lines have left above, neither kept nor counted; count_ goes on rising after the
    // oldest kept line gives way.
    if (kept_.size() == kKeptLines)
        kept_.erase(kept_.begin());
    kept_.push_back(std::move(line));
    ++count_;
}

void OutputLines::Finish()
{
    returned_ = false;
    escape_ = Escape::None;
    EndLine();
}

std::vector<std::string> OutputLines::Last(std::size_t n) const
{
    std::vector<std::string> lines = kept_;
    // An unfinished line is shown as the newest one without being ended, so later bytes can still
    // extend it.
    if (std::string open = CleanLine(current_); !open.empty())
        lines.push_back(std::move(open));
    if (lines.size() > n)
        lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(n));
    return lines;
}

PackerOutput::PackerOutput()
{
    // An unlinked file in the temporary folder: writing to it costs the
    // program no more than /dev/null (a pipe's reader would be woken for
    // every write), and it never fills up to block the program.
    const std::string folder = TemporaryDirectory();
    fd_ = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        // Where O_TMPFILE fails, a named file is made and unlinked at once; mkostemp writes the
        // final name into pattern.
        std::string pattern = JoinPath(folder, "sakwator-wyjscie-XXXXXX");
        fd_ = mkostemp(pattern.data(), O_CLOEXEC);
        if (fd_ >= 0)
            unlink(pattern.c_str());
    }
}

PackerOutput::~PackerOutput()
{
    if (fd_ >= 0)
        close(fd_);
}

void PackerOutput::Started() {}

void PackerOutput::LookLocked() const
{
    // What was written since the last look.
    struct stat st;
    if (fd_ < 0 || fstat(fd_, &st) != 0 || st.st_size <= read_)
        return;
    char buffer[1 << 16];
    while (read_ < st.st_size) {
        // pread takes its own offset and leaves the file position alone, which a program writing
        // through the same open file depends on.
        const ssize_t n = pread(fd_, buffer, sizeof buffer, read_);
        if (n <= 0)
            break;
        lines_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
        read_ += n;
    }
}

std::size_t PackerOutput::LineCount() const
{
    std::lock_guard lock(mutex_);
    LookLocked();
    return lines_.Count();
}

std::vector<std::string> PackerOutput::LastLines(std::size_t n) const
{
    std::lock_guard lock(mutex_);
    LookLocked();
    return lines_.Last(n);
}

std::string OutputLinesText(const std::vector<std::string>& lines)
{
    if (lines.empty())
        return {};
    std::string text = "\r\nKomunikat programu:";
    // Cutting to one character less leaves room for the "…", so a shortened line is
    // kShownOutputWidth characters long.
    for (const std::string& line : lines)
        text += "\r\n" + (CharCount(line) > kShownOutputWidth ? CutToChars(line, kShownOutputWidth - 1) + "…" : line);
    return text;
}

std::string SignalText(int signal)
{
    const char* name = sigabbrev_np(signal);
    // Signal 9 gives "9 (SIGKILL)"; a number without a known abbreviation stands alone.
    return std::to_string(signal) + (name ? std::string(" (SIG") + name + ")" : std::string());
}

std::string PackerEndText(std::optional<int> exitStatus, int signal)
{
    return EndText("pakowarka", "zakończyła", "została przerwana", exitStatus, signal);
}

std::string UnpackerEndText(std::optional<int> exitStatus, int signal)
{
    return EndText("program rozpakowujący", "zakończył", "został przerwany", exitStatus, signal);
}

} // namespace platform
