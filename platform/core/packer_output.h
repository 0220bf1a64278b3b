#pragma once
// What a program started without a terminal writes: its standard output and
// error go to an unlinked file of ours, read when asked and cut into lines
// as a terminal would show them. Only the last few lines are kept. Also how
// a packer's end and its last lines read in the messages.
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace platform {

// What a packer's output tells of its work so far.
struct OutputProgress {
    // Finished lines that name a file the packer has done ("Adding",
    // "Extracting", ... as arj and rar print them).
    std::size_t fileLines = 0;
    // The file at hand: the one the line being written names, else the last one told.
    std::string current;
    // Our front ends' progress lines (kProgressLinePrefix "DONE/TOTAL NAME"):
    // whether one came, and the last one's counts.
    bool counted = false;
    std::size_t done = 0;
    std::size_t total = 0;
};

// How our front ends' progress lines begin (pkzip and pkunzip --postep).
inline constexpr std::string_view kProgressLinePrefix = "#POSTEP ";

// Bytes as a terminal shows them, cut into lines: a line ends at LF; CR
// starts its line again (CR LF ends it), backspace takes back a character,
// tabs are blanks, escape sequences and other control bytes are dropped.
// Each finished line has its runs of blanks made one and its ends trimmed,
// bytes that are no UTF-8 made "?"; blank lines are left out. Progress
// lines of our front ends are read for Progress() and kept out of the lines.
class OutputLines {
public:
    static constexpr std::size_t kKeptLines = 8;
    // A longer line keeps only its beginning.
    static constexpr std::size_t kLineBytes = 1024;

    void Feed(std::string_view bytes);
    // The end of the output: an unfinished last line counts as a line.
    void Finish();

    // How many lines have been finished so far (those left out not counted).
    std::size_t Count() const { return count_; }
    // The last n lines (at most kKeptLines), oldest first; the line still
    // being written, when it holds anything, is the last of them.
    std::vector<std::string> Last(std::size_t n) const;
    // What the lines so far tell of the work.
    OutputProgress Progress() const;

private:
    void EndLine();
    void Put(char c);
    // Takes a finished line that tells progress; false for any other line.
    bool TakeProgressLine(const std::string& raw);

    std::vector<std::string> kept_; // the last kKeptLines finished lines, oldest first
    std::size_t count_ = 0;
    std::string current_;
    OutputProgress progress_;
    bool returned_ = false; // a CR came last: the next byte starts the line again
    enum class Escape { None, Start, Sequence } escape_ = Escape::None;
};

// Where a program started without a terminal writes its standard output
// and error: an unlinked file of ours, read when asked.
class PackerOutput {
public:
    // Makes the file; Valid() tells whether it could.
    PackerOutput();
    ~PackerOutput();
    PackerOutput(const PackerOutput&) = delete;
    PackerOutput& operator=(const PackerOutput&) = delete;

    bool Valid() const { return fd_ >= 0; }
    // What the program gets as its standard output and error.
    int WriteEnd() const { return fd_; }
    // Once the program has been started (nothing to do for a file).
    void Started();

    // Lines finished so far, and the last n lines, with anything written up
    // to this moment read first (so after the program's end, all it wrote).
    std::size_t LineCount() const;
    std::vector<std::string> LastLines(std::size_t n) const;
    OutputProgress Progress() const;

private:
    void LookLocked() const;

    int fd_ = -1;
    mutable off_t read_ = 0; // how far it has been read
    mutable std::mutex mutex_;
    mutable OutputLines lines_;
};

// The lines a failed run's message shows at most, and the characters of each.
inline constexpr std::size_t kShownOutputLines = 3;
inline constexpr std::size_t kShownOutputWidth = 70;

// The last lines a program wrote, for a message: empty when there are none,
// else a line end, "Komunikat programu:" and the lines, each on a line of
// its own and cut to kShownOutputWidth characters.
std::string OutputLinesText(const std::vector<std::string>& lines);

// "9 (SIGKILL)": a signal's number and name.
std::string SignalText(int signal);

// How a packer run that started has ended, as the messages say it: "pakowarka
// zakończyła pracę z kodem 2", "pakowarka została przerwana sygnałem 9
// (SIGKILL)", or for one that the user stopped (whatever its end) "pakowarka
// została przerwana przez użytkownika"; empty when that is not known.
// signal is 0 when it exited.
std::string PackerEndText(std::optional<int> exitStatus, int signal, bool stopped = false);
// The same of the unpacker ("program rozpakowujący zakończył pracę ...").
std::string UnpackerEndText(std::optional<int> exitStatus, int signal, bool stopped = false);

} // namespace platform
