#include "platform/parallel.h"

#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <vector>

namespace platform {

namespace {

// Items one thread takes at a time: few enough to share out the work,
// enough to keep the threads off the shared counter.
constexpr std::size_t kBatch = 8;

// The helper threads, beside the calling one.
QThreadPool& Helpers()
{
    static QThreadPool* pool = [] {
        auto* helpers = new QThreadPool;  // lives as long as the program
        const int cores = std::max(1, QThread::idealThreadCount());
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
    if (!WorthThreads(count)) {
        for (std::size_t i = 0; i < count; ++i)
            work(i);
        return;
    }
    std::atomic<std::size_t> next{0};
    auto share = [&] {
        for (;;) {
            const std::size_t first = next.fetch_add(kBatch, std::memory_order_relaxed);
            if (first >= count)
                return;
            for (std::size_t i = first; i < std::min(count, first + kBatch); ++i)
                work(i);
        }
    };
    const int helperCount = std::min<int>(Helpers().maxThreadCount(), static_cast<int>(count / kParallelFrom));
    std::vector<QFuture<void>> helpers;
    helpers.reserve(static_cast<std::size_t>(helperCount));
    for (int t = 0; t < helperCount; ++t)
        helpers.push_back(QtConcurrent::run(&Helpers(), share));
    share();
    for (QFuture<void>& helper : helpers)
        helper.waitForFinished();
}

struct FolderWork::Running {
    QFuture<void> future;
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

FolderWork::FolderWork(std::size_t items, std::function<void()> work)
{
    if (WorthThreads(items))
        running_ = std::make_unique<Running>(Running{QtConcurrent::run(&Helpers(), std::move(work))});
    else
        work();
}

void FolderWork::Wait()
{
    if (running_) {
        running_->future.waitForFinished();
        running_.reset();
    }
}

} // namespace platform
