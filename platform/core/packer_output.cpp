/*
 * Turns the bytes a packer has written to an unlinked file into lines as a terminal would show
 * them, progress figures and message texts. PackerOutput reads only when asked: a query takes the
 * mutex, LookLocked feeds the bytes added since the last look to OutputLines, and the answer comes
 * from there. OutputLines keeps its state between calls of Feed, so a chunk may end inside a line,
 * an escape sequence or a character. A finished line is either swallowed as a progress count or
 * cleaned and kept among the last few.
 */
#include "platform/core/packer_output.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/conventions.h"
#include "platform/core/text.h"

namespace platform {

namespace {

// The length of the UTF-8 sequence at text[i], or 0 when none starts there.
std::size_t Utf8Length(std::string_view text, std::size_t i)
{
    // Bytes 0xC0, 0xC1 and those from 0xF5 up cannot begin valid UTF-8, and continuation bytes are
    // no lead either. A sequence that the end of the text cuts short counts as none.
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80                   ? 1
                         : lead >= 0xC2 && lead < 0xE0 ? 2
                         : lead >= 0xE0 && lead < 0xF0 ? 3
                         : lead >= 0xF0 && lead < 0xF5 ? 4
                                                       : 0;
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
        // A blank is added only after something else, so leading ones never enter and at most one
        // is left at the end to take off: "  a   b " becomes "a b".
        if (raw[i] == ' ') {
            if (!line.empty() && line.back() != ' ')
                line += ' ';
            ++i;
            continue;
        }
        const std::size_t length = Utf8Length(raw, i);
        // Only one byte is passed over, so reading resumes at the very next one and each bad byte
        // gives its own "?".
        if (length == 0) {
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

// The words with which arj and rar begin the line of each file they pack,
// unpack, test or drop, each followed by a blank.
constexpr std::string_view kFileVerbs[] = {"Adding",     "Replacing", "Updating", "Freshening",
                                           "Extracting", "Testing",   "Deleting"};

std::string_view WithoutLeadingBlanks(std::string_view text)
{
    const std::size_t start = text.find_first_not_of(' ');
    return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

// The file that a packer's line names ("Adding    lib/a.dat   0% 100%"):
// what follows the verb up to two blanks, without a percentage; empty when
// the line names none ("Updating archive  : X.arj").
std::string FileOfLine(std::string_view raw)
{
    const std::string_view line = WithoutLeadingBlanks(raw);
    for (std::string_view verb : kFileVerbs) {
        if (line.size() <= verb.size() || line.substr(0, verb.size()) != verb || line[verb.size()] != ' ')
            continue;
        std::string_view rest = WithoutLeadingBlanks(line.substr(verb.size()));
        std::string_view name = rest.substr(0, rest.find("  "));
        // The colon is required, so that a packed file really called "archive" is still reported.
        if (name == "archive" && WithoutLeadingBlanks(rest.substr(name.size())).starts_with(':'))
            return {};
        // A long name leaves one blank before the percentages.
        for (std::size_t blank = name.find(' '); blank != std::string_view::npos; blank = name.find(' ', blank + 1)) {
            // A word counts as a percentage when it is digits or dots up to a "%". In "long
            // name.dat 45%" the first blank is followed by a letter and passed over, the second by
            // "45%", so the name is cut to "long name.dat".
            const std::size_t digits = name.find_first_not_of("0123456789.", blank + 1);
            if (digits > blank + 1 && digits < name.size() && name[digits] == '%') {
                name = name.substr(0, blank);
                break;
            }
        }
        return CleanLine(name);
    }
    return {};
}

// A count of "DONE/TOTAL" at the front of text; false when there is none.
bool ReadCounts(std::string_view& text, std::size_t& done, std::size_t& total)
{
    auto number = [&text](std::size_t& value) {
        const std::size_t digits = text.find_first_not_of("0123456789");
        const std::size_t length = digits == std::string_view::npos ? text.size() : digits;
        // Numbers of up to 18 digits fit in 64 bits, so stoull cannot throw for its range.
        if (length == 0 || length > 18)
            return false;
        value = std::stoull(std::string(text.substr(0, length)));
        text.remove_prefix(length);
        return true;
    };
    if (!number(done) || text.empty() || text[0] != '/')
        return false;
    text.remove_prefix(1);
    // "3/10 lib/a.dat" gives 3 and 10 and leaves " lib/a.dat" in text. After a failure text may
    // already be partly consumed.
    return number(total) && (text.empty() || text[0] == ' ');
}

std::string EndText(const char* subject, const char* ended, const char* stopped, std::optional<int> exitStatus,
                    int signal, bool byUser)
{
    // The order matters: stopping a program may also leave a signal or an exit status, and the
    // user's wish is the reason to tell.
    if (byUser)
        return std::string(subject) + " " + stopped + " przez użytkownika";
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
        // After ESC, a "[" opens a sequence that runs to the first byte from 0x40 to 0x7E, so ESC
        // "[31m" vanishes whole. Any other byte after ESC is dropped with it.
        if (escape_ == Escape::Start) {
            escape_ = c == '[' ? Escape::Sequence : Escape::None;
            continue;
        }
        if (escape_ == Escape::Sequence) {
            if (c >= 0x40 && c <= 0x7E)
                escape_ = Escape::None;
            continue;
        }
        // The line is cleared only when something follows the CR, so CR LF still ends it with its
        // text intact, while "10%", CR, "20%", LF leaves "20%".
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
            // The cast lets bytes from 0x80 up through where char is signed; whether they form
            // UTF-8 is judged later, in CleanLine.
            if (static_cast<unsigned char>(c) >= 0x20 && c != '\x7f')
                Put(c);
        }
    }
}

void OutputLines::Put(char c)
{
    // The limit bounds the memory taken by output that never ends its line.
    if (current_.size() < kLineBytes)
        current_ += c;
}

bool OutputLines::TakeProgressLine(const std::string& raw)
{
    std::string_view line = WithoutLeadingBlanks(raw);
    // A line with the prefix but no readable counts falls through and is kept like ordinary
    // output.
    if (line.starts_with(kProgressLinePrefix)) {
        line.remove_prefix(kProgressLinePrefix.size());
        std::size_t done = 0, total = 0;
        if (ReadCounts(line, done, total)) {
            progress_.counted = true;
            progress_.done = done;
            progress_.total = total;
            // The closing count names no file: the last one named stays.
            if (std::string name = CleanLine(line); !name.empty())
                progress_.current = std::move(name);
            return true;
        }
    }
    // The file is noted, yet the result stays false, because such a line also belongs among the
    // lines shown.
    if (std::string file = FileOfLine(raw); !file.empty()) {
        ++progress_.fileLines;
        progress_.current = std::move(file);
    }
    return false;
}

void OutputLines::EndLine()
{
    const std::string raw = std::move(current_);
    // A moved-from string holds an unspecified value, so it is emptied explicitly before the next
    // line is built.
    current_.clear();
    if (TakeProgressLine(raw))
        return;
    std::string line = CleanLine(raw);
    if (line.empty())
        return;
    // The oldest line makes room for the new one, while count_ goes on growing past the number of
    // lines kept.
    if (kept_.size() == kKeptLines)
        kept_.erase(kept_.begin());
    kept_.push_back(std::move(line));
    ++count_;
}

void OutputLines::Finish()
{
    // A pending CR no longer clears anything, so "done" followed by CR is still kept as a line.
    // With nothing pending, EndLine adds none.
    returned_ = false;
    escape_ = Escape::None;
    EndLine();
}

OutputProgress OutputLines::Progress() const
{
    // The open line changes only this copy. Its file is not added to fileLines until the line
    // ends, so nothing is counted twice.
    OutputProgress progress = progress_;
    if (std::string file = FileOfLine(current_); !file.empty())
        progress.current = std::move(file);
    return progress;
}

std::vector<std::string> OutputLines::Last(std::size_t n) const
{
    std::vector<std::string> lines = kept_;
    if (std::string open = CleanLine(current_); !open.empty())
        lines.push_back(std::move(open));
    // The open line may come on top of a full kept_, and the cut from the front keeps the newest
    // n.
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
    // Not every file system supports O_TMPFILE. The fallback makes a named file and unlinks it at
    // once, so here too the space is freed when the last descriptor closes.
    if (fd_ < 0) {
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

// The caller must hold mutex_: read_ and lines_ move forward together, so that no byte is fed
// twice.
void PackerOutput::LookLocked() const
{
    // What was written since the last look.
    struct stat st;
    if (fd_ < 0 || fstat(fd_, &st) != 0 || st.st_size <= read_)
        return;
    char buffer[1 << 16];
    // The size was taken once, so a program that keeps writing cannot hold this loop forever; the
    // rest waits for the next look.
    while (read_ < st.st_size) {
        // The program writes through a descriptor that shares its file offset with fd_. pread
        // leaves that offset alone, whereas read would move the place of the program's next write.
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

OutputProgress PackerOutput::Progress() const
{
    std::lock_guard lock(mutex_);
    LookLocked();
    return lines_.Progress();
}

std::string OutputLinesText(const std::vector<std::string>& lines)
{
    if (lines.empty())
        return {};
    std::string text = "\r\nKomunikat programu:";
    // A line of 71 characters is cut to 69 and the ellipsis makes 70, so the limit includes the
    // mark.
    for (const std::string& line : lines)
        text += "\r\n" + (CharCount(line) > kShownOutputWidth ? CutToChars(line, kShownOutputWidth - 1) + "…" : line);
    return text;
}

std::string SignalText(int signal)
{
    // sigabbrev_np gives the name without "SIG", or null for an unknown signal, which is then
    // shown by its number alone.
    const char* name = sigabbrev_np(signal);
    return std::to_string(signal) + (name ? std::string(" (SIG") + name + ")" : std::string());
}

std::string PackerEndText(std::optional<int> exitStatus, int signal, bool stopped)
{
    // The verb forms are passed in because they agree in gender with the Polish subject:
    // "pakowarka" is feminine, "program" masculine.
    return EndText("pakowarka", "zakończyła", "została przerwana", exitStatus, signal, stopped);
}

std::string UnpackerEndText(std::optional<int> exitStatus, int signal, bool stopped)
{
    return EndText("program rozpakowujący", "zakończył", "został przerwany", exitStatus, signal, stopped);
}

} // namespace platform
