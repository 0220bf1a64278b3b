#include "platform/qt/exit_watch.h"

#include <QSocketNotifier>
#include <QTimer>

#include <unistd.h>

namespace platform {

ExitWatch::ExitWatch(Instance instance, std::function<void()> ended) : instance_(instance), ended_(std::move(ended))
{
    fd_ = ExitWatchDescriptor(instance);
    if (fd_ < 0)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Told(); });
}

ExitWatch::~ExitWatch()
{
    retry_.reset();
    notifier_.reset();
    if (fd_ >= 0)
        close(fd_);
}

void ExitWatch::Told()
{
    // The descriptor stays readable after the end: it has told all it can.
    notifier_->setEnabled(false);
    if (!IsRunning(instance_)) {
        Ended();
        return;
    }
    // Ended, but not yet ours to reap: look again until it is.
    retry_ = std::make_unique<QTimer>();
    QObject::connect(retry_.get(), &QTimer::timeout, [this] {
        if (IsRunning(instance_))
            return;
        retry_->stop();
        Ended();
    });
    retry_->start(kRetryMs);
}

void ExitWatch::Ended()
{
    if (ended_)
        ended_();
}

} // namespace platform
