#pragma once
// Tells the event loop when a started process ends, without polling.
#include <functional>
#include <memory>

#include "platform/process.h"

class QSocketNotifier;

namespace platform {

class ExitWatch {
public:
    // Calls ended once, from the event loop, when the process started as
    // instance has ended (on the loop's next turn when it has already).
    // Watches nothing once the process has been reaped, or where the system
    // cannot tell: see Watching.
    ExitWatch(Instance instance, std::function<void()> ended);
    ~ExitWatch();
    ExitWatch(const ExitWatch&) = delete;
    ExitWatch& operator=(const ExitWatch&) = delete;

    // False when the end goes unseen here and must be polled with IsRunning.
    bool Watching() const { return notifier_ != nullptr; }

private:
    void Fire();

    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void()> ended_;
};

} // namespace platform
