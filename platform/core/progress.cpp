/*
 * Counts work done on many threads and turns the count into what a wait displays. The workers call
 * WorkCount::Done, Read takes a reading of the atomics and the guarded name, and
 * ProgressView::Take folds it into the state from which Shown makes percent and time. RunCounted
 * ties a piece of work to its count and to whoever shows it.
 */
#include "platform/core/progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {

void WorkCount::Done(std::string_view name)
{
    // fetch_add gives the count before this call, so the names of calls 1, 17, 33 are the ones
    // tried.
    const std::size_t done = done_.fetch_add(1, std::memory_order_relaxed);
    // Many threads count at once: the name is only a sign of life, taken
    // now and then, when no reader holds it.
    if (!name.empty() && done % kNameEvery == 0 && mutex_.try_lock()) {
        current_.assign(name);
        mutex_.unlock();
    }
}

ProgressReading WorkCount::Read() const
{
    ProgressReading reading;
    const std::size_t total = total_.load(std::memory_order_relaxed);
    // Without a total the share stays empty, which also avoids dividing by zero.
    if (total > 0)
        reading.share = std::min(1.0, double(done_.load(std::memory_order_relaxed)) / double(total));
    std::lock_guard lock(mutex_);
    reading.current = current_;
    return reading;
}

bool RunCounted(const ShowWork& show, const CountedWork& work)
{
    bool stopped = false;
    const CountedWork counted = [&](WorkCount& count) {
        work(count);
        // Noted while count still exists, since show may own it and drop it before returning.
        stopped = count.Stopping();
    };
    if (show) {
        show(counted);
    } else {
        WorkCount count;
        counted(count);
    }
    return !stopped;
}

std::string DurationText(std::chrono::seconds duration)
{
    const long long total = std::max<long long>(0, duration.count());
    char text[32];
    if (total >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
    return text;
}

void ProgressView::Take(const ProgressReading& reading)
{
    if (reading.share && (!share_ || *reading.share > *share_))
        share_ = std::clamp(*reading.share, 0.0, 1.0);
    if (!reading.current.empty())
        file_ = reading.current;
}

void ProgressView::End(bool whole)
{
    if (whole)
        share_ = 1.0;
}

ProgressShown ProgressView::Shown(Clock::time_point now) const
{
    using std::chrono::duration;
    ProgressShown shown;
    shown.file = file_;
    const double elapsed = duration<double>(now - start_).count();
    shown.time = "Upłynęło " + DurationText(std::chrono::seconds(std::lround(elapsed)));
    if (!share_)
        return shown;
    shown.percent = static_cast<int>(std::floor(*share_ * 100));
    if (*share_ >= kEstimateFrom && *share_ < 1.0) {
        // A quarter done after 30 s gives 30 * 0.75 / 0.25 = 90 s, shown as "1:30". The lower
        // bound on the share keeps the divisor away from zero.
        const double remaining = elapsed * (1.0 - *share_) / *share_;
        // Something remains while the work goes on: never "0:00".
        const long seconds = std::max(1L, std::lround(remaining));
        shown.time += ", zostało około " + DurationText(std::chrono::seconds(seconds));
    }
    return shown;
}

} // namespace platform
