#pragma once
// Tells the event loop when a started process ends, without polling.
#include <functional>
#include <memory>

#include "platform/core/process.h"

class QSocketNotifier;
class QTimer;

namespace platform {

class ExitWatch {
public:
    // Calls ended once, from the event loop, when the process started as
    // instance has ended and IsRunning says so (on the loop's next turn when
    // it has already). Watches nothing once the process has been reaped, or
    // where the system cannot tell: see Watching.
    ExitWatch(Instance instance, std::function<void()> ended);
    ~ExitWatch();
    ExitWatch(const ExitWatch&) = delete;
    ExitWatch& operator=(const ExitWatch&) = delete;

    // False when the end goes unseen here and must be polled with IsRunning.
    bool Watching() const { return notifier_ != nullptr; }

    // How often the end is looked for when the system has told it before
    // this process may reap the child (a tracer such as strace holds it).
    static constexpr int kRetryMs = 20;

private:
    void Told();
    void Ended();

    Instance instance_;
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<QTimer> retry_;
    std::function<void()> ended_;
};

} // namespace platform
