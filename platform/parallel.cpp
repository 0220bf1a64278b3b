/*
 * Runs a function once for each index below a count, shared out over pool threads when the count
 * is large enough. FolderWork's constructor cuts the range into parts and queues them; Wait blocks
 * until they are done. The destructor and the move assignment wait too, so a queued part does not
 * outlive the function it points to. ForEachIndex is the same work waited for at once.
 */
#include "platform/parallel.h"

#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

// The helper threads, beside the calling one.
QThreadPool& Helpers()
{
    static QThreadPool* pool = [] {
        auto* helpers = new QThreadPool;  // lives as long as the program
        const int cores = std::max(1, QThread::idealThreadCount());
        // One place is left for the calling thread: 4 cores with a larger kParallelThreads give 3
        // helpers, and a single core still gives 1.
        helpers->setMaxThreadCount(std::max(1, std::min(cores, static_cast<int>(kParallelThreads)) - 1));
        return helpers;
    }();
    return *pool;
}

bool WorthThreads(std::size_t items)
{
    return items >= kParallelFrom && QThread::idealThreadCount() > 1;
}

} // namespace

void ForEachIndex(std::size_t count, const std::function<void(std::size_t)>& work)
{
    FolderWork(count, work).Wait();
}

struct FolderWork::Running {
    std::function<void(std::size_t)> work;
    std::vector<QFuture<void>> parts;
};

FolderWork::FolderWork() = default;
FolderWork::FolderWork(FolderWork&&) noexcept = default;
FolderWork& FolderWork::operator=(FolderWork&& other) noexcept
{
    Wait();
    running_ = std::move(other.running_);
    return *this;
}

FolderWork::~FolderWork()
{
    Wait();
}

FolderWork::FolderWork(std::size_t count, std::function<void(std::size_t)> work)
{
    // The short case is finished before the constructor returns; running_ stays null, so Wait has
    // nothing to do.
    if (!WorthThreads(count)) {
        for (std::size_t i = 0; i < count; ++i)
            work(i);
        return;
    }
    // Parts of kParallelFrom items, so that one large folder is shared out too.
    running_ = std::make_unique<Running>();
    running_->work = std::move(work);
    // The function lies in the heap-held Running, so this pointer stays good when the FolderWork
    // itself is moved.
    const std::function<void(std::size_t)>* shared = &running_->work;
    for (std::size_t first = 0; first < count; first += kParallelFrom) {
        const std::size_t end = std::min(count, first + kParallelFrom);
        running_->parts.push_back(QtConcurrent::run(&Helpers(), [shared, first, end] {
            for (std::size_t i = first; i < end; ++i)
                (*shared)(i);
        }));
    }
}

void FolderWork::Wait()
{
    if (running_) {
        for (QFuture<void>& part : running_->parts)
            part.waitForFinished();
        running_.reset();
    }
}

} // namespace platform
