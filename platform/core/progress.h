#pragma once
// How far the work a wait waits for has come, and what the wait shows of it:
// the share done (never going back), the file at hand, the time so far and,
// once a twentieth is done, an estimate of what remains.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// One look at the work.
struct ProgressReading {
    std::optional<double> share; // 0 to 1; nothing while nothing tells it
    std::string current;         // the file at hand; empty when none is told
};

// The count of a piece of the system's own work (the proof's comparison,
// the deletion), kept by the work on any of its threads and read by its
// wait, which may ask it to stop.
class WorkCount {
public:
    void SetTotal(std::size_t total) { total_.store(total, std::memory_order_relaxed); }
    // One more done; name is the file it was (taken for every kNameEvery-th).
    void Done(std::string_view name = {});
    static constexpr std::size_t kNameEvery = 16;
    // Przerwij: the work ends at its next look.
    void Stop() { stopping_.store(true, std::memory_order_relaxed); }
    bool Stopping() const { return stopping_.load(std::memory_order_relaxed); }
    ProgressReading Read() const;

private:
    std::atomic<std::size_t> done_{0};
    std::atomic<std::size_t> total_{0};
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::string current_;
};

// Work that keeps a count; it ends early once the count is stopped.
using CountedWork = std::function<void(WorkCount& count)>;
// Runs work and returns when it is over: a program's wait shows it meanwhile
// with its bar and its "Przerwij".
using ShowWork = std::function<void(const CountedWork& work)>;
// work through show, or as it is when show is empty; false when it was stopped.
bool RunCounted(const ShowWork& show, const CountedWork& work);

// What a wait shows.
struct ProgressShown {
    int percent = -1; // 0 to 100; -1 while nothing tells the share
    std::string file; // the file at hand
    std::string time; // "Upłynęło 0:12, zostało około 0:40"
    bool operator==(const ProgressShown&) const = default;
};

// "0:07", "12:34", "1:02:03".
std::string DurationText(std::chrono::seconds duration);

// The readings of one wait as it shows them.
class ProgressView {
public:
    using Clock = std::chrono::steady_clock;
    // The share from which the time that remains is estimated.
    static constexpr double kEstimateFrom = 0.05;

    explicit ProgressView(Clock::time_point start = Clock::now()) : start_(start) {}
    // A new look: a share below one shown before does not show.
    void Take(const ProgressReading& reading);
    // The work is over; whole: all of it was done.
    void End(bool whole);
    ProgressShown Shown(Clock::time_point now = Clock::now()) const;

private:
    Clock::time_point start_;
    std::optional<double> share_;
    std::string file_;
};

} // namespace platform
