#pragma once
// What the front ends tell: progress on standard output, failures on
// standard error, and the exit status of the whole run.
#include <zip.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace packers {

void Say(const std::string& line);
// "program: line" on standard error.
void Complain(const char* program, const std::string& line);

// The switch that turns on the progress lines (off by default).
inline constexpr const char* kProgressSwitch = "--postep";

// Progress lines for a program that shows how far a run has come, on
// standard output and written at once: "#POSTEP DONE/TOTAL NAME", DONE
// entries of TOTAL done and NAME at hand, at most twenty a second; at the
// end "#POSTEP TOTAL/TOTAL". Nothing when off.
class ProgressLines {
public:
    static constexpr std::chrono::milliseconds kInterval{50};

    explicit ProgressLines(bool on) : on_(on) {}
    void Entry(std::size_t done, std::size_t total, std::string_view name);
    void End(std::size_t total);

private:
    void Print(std::size_t done, std::size_t total, std::string_view name);

    bool on_;
    bool printed_ = false;
    std::chrono::steady_clock::time_point last_;
};

// From now on SIGTERM and SIGINT do not end the program at once: they ask
// it to stop (StopRequested), so that it can leave things as they were.
void CatchStop();
bool StopRequested();

// While the archive is written by zip_close: the progress lines of its
// entries when progress is on, and a stop (CatchStop) cancels the writing,
// so that the old archive stays as it was and no temporary file is left.
void WatchArchiveWrite(zip_t* archive, bool progress);

// The exit status of a run: the first failure's, except that a later
// failure of the `overriding` kind (a full disk) replaces it.
class RunStatus {
public:
    explicit RunStatus(int overriding = -1) : overriding_(overriding) {}
    void Fail(int code)
    {
        if (code_ == 0 || code == overriding_)
            code_ = code;
    }
    int code() const { return code_; }

private:
    int code_ = 0;
    int overriding_;
};

} // namespace packers
