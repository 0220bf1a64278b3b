/*
 * Turns a descriptor that becomes readable when a process ends into one callback through a
 * QSocketNotifier; the object owns the descriptor and closes it.
 */
#include "platform/exit_watch.h"

#include <QSocketNotifier>

#include <unistd.h>

namespace platform {

ExitWatch::ExitWatch(Instance instance, std::function<void()> ended) : ended_(std::move(ended))
{
    fd_ = ExitWatchDescriptor(instance);
    if (fd_ < 0)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Fire(); });
}

ExitWatch::~ExitWatch()
{
    // The notifier goes first, while its descriptor is still open.
    notifier_.reset();
    if (fd_ >= 0)
        close(fd_);
}

void ExitWatch::Fire()
{
    // Once: the descriptor stays readable after the end.
    notifier_->setEnabled(false);
    if (ended_)
        ended_();
}

} // namespace platform
