#pragma once
// The moving part of a wait, for the builder's packer wait and the runner's
// PRACA alike: ten times a second it reads how far the work has come and
// has its dialog show it; Stop is the dialog's "Przerwij".
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/core/process.h"
#include "platform/core/progress.h"

namespace platform {

// At most ten updates a second.
inline constexpr int kProgressIntervalMs = 100;
// A stopped packer that still runs after SIGTERM gets SIGKILL then.
inline constexpr int kStopGraceMs = 2000;
// Counted work that ends sooner needs no window.
inline constexpr std::chrono::milliseconds kQuickWork{300};

class WaitProgress {
public:
    using Show = std::function<void(const ProgressShown&)>;

    using Reading = std::function<ProgressReading()>;

    // For the packer started as instance, its progress as read tells it; the
    // dialog tells its end (Finish).
    WaitProgress(Instance instance, Reading read, Show show);
    // For counted work, run on a thread of its own from Start on; ended is
    // called from the event loop once it is over.
    WaitProgress(CountedWork work, Show show, std::function<void()> ended);
    ~WaitProgress();
    WaitProgress(const WaitProgress&) = delete;
    WaitProgress& operator=(const WaitProgress&) = delete;

    // Shows the first reading and starts the ticks (and the work). A
    // packer's wait passes before, the reading of its packer before it told
    // anything: shown first, so the wait begins where the packer began,
    // however far it has come by the first look.
    void Start(std::optional<ProgressReading> before = std::nullopt);
    // Whether the counted work ends within `time`, waited for without the
    // event loop, as the work would have been without a wait.
    bool EndsWithin(std::chrono::milliseconds time);
    // "Przerwij": the packer gets SIGTERM (SIGKILL after kStopGraceMs), the
    // work is asked to stop.
    void Stop();
    bool Stopped() const { return stopped_; }
    // The wait is over: the last reading, shown whole when whole.
    void Finish(bool whole);

private:
    ProgressReading Read() const;
    void Tick();
    void ShowNow();

    Instance instance_ = 0;
    Reading read_;
    CountedWork work_;
    Show show_;
    std::function<void()> ended_;
    ProgressView view_;
    WorkCount count_;
    QTimer ticks_;
    QTimer kill_;
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable workEnded_;
    bool workOver_ = false;
    bool stopped_ = false;
    bool finished_ = false;
};

// The seam for tests: everything a wait shows, as it shows it. Empty: nothing is told.
using ProgressShownHook = std::function<void(const ProgressShown&)>;
void SetProgressShownHook(ProgressShownHook hook);

} // namespace platform
