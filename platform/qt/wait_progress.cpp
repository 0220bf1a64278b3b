/*
 * Shows the progress of a wait by reading the work on a timer and passing each reading through
 * view_ to the dialog's callback and the test hook. The work is either a started program, read
 * through read_, or counted work on a thread of its own, read through count_; whether work_ is set
 * tells which. Start comes first and Finish ends the wait. The worker shares workOver_ under
 * mutex_ and leaves stopped_ and finished_ alone.
 */
#include "platform/qt/wait_progress.h"

namespace platform {

namespace {

ProgressShownHook& Hook()
{
    static ProgressShownHook hook;
    return hook;
}

} // namespace

void SetProgressShownHook(ProgressShownHook hook)
{
    Hook() = std::move(hook);
}

WaitProgress::WaitProgress(Instance instance, Reading read, Show show)
    : instance_(instance), read_(std::move(read)), show_(std::move(show))
{
    QObject::connect(&ticks_, &QTimer::timeout, [this] { Tick(); });
    kill_.setSingleShot(true);
    QObject::connect(&kill_, &QTimer::timeout, [this] { StopProgram(instance_, true); });
}

WaitProgress::WaitProgress(CountedWork work, Show show, std::function<void()> ended)
    : work_(std::move(work)), show_(std::move(show)), ended_(std::move(ended))
{
    QObject::connect(&ticks_, &QTimer::timeout, [this] { Tick(); });
}

WaitProgress::~WaitProgress()
{
    // The work goes on to its end, or to its stop, however its wait ended.
    if (worker_.joinable())
        worker_.join();
}

// The first tick is taken by hand, since the timer's own comes only after a whole interval.
void WaitProgress::Start(std::optional<ProgressReading> before)
{
    view_ = ProgressView();
    if (before) {
        view_.Take(*before);
        ShowNow();
    }
    Tick();
    ticks_.start(kProgressIntervalMs);
    if (!work_)
        return;
    worker_ = std::thread([this] {
        work_(count_);
        {
            std::lock_guard lock(mutex_);
            workOver_ = true;
        }
        // Wakes EndsWithin, which may block the event loop's thread; ended_ therefore goes through
        // the queue and runs on the timer's thread instead of here.
        workEnded_.notify_all();
        // Dropped when the wait is gone first: the timer is its context.
        QMetaObject::invokeMethod(
            &ticks_,
            [this] {
                if (ended_)
                    ended_();
            },
            Qt::QueuedConnection);
    });
}

bool WaitProgress::EndsWithin(std::chrono::milliseconds time)
{
    std::unique_lock lock(mutex_);
    // The condition is tested before waiting too, so work that ended before the call returns true
    // at once.
    return workEnded_.wait_for(lock, time, [this] { return workOver_; });
}

void WaitProgress::Stop()
{
    if (stopped_ || finished_)
        return;
    stopped_ = true;
    if (work_) {
        count_.Stop();
        return;
    }
    StopProgram(instance_);
    kill_.start(kStopGraceMs);
}

// Only the first call counts. The worker is joined before the last reading, so that reading holds
// the final count, and a stopped wait is not shown whole even when whole is true.
void WaitProgress::Finish(bool whole)
{
    if (finished_)
        return;
    finished_ = true;
    ticks_.stop();
    // Keeps a pending forced stop from firing once the wait is over.
    kill_.stop();
    if (worker_.joinable())
        worker_.join();
    view_.Take(Read());
    view_.End(whole && !stopped_);
    ShowNow();
}

ProgressReading WaitProgress::Read() const
{
    return work_ ? count_.Read() : read_();
}

void WaitProgress::Tick()
{
    view_.Take(Read());
    ShowNow();
}

void WaitProgress::ShowNow()
{
    const ProgressShown shown = view_.Shown();
    show_(shown);
    if (Hook())
        Hook()(shown);
}

} // namespace platform
