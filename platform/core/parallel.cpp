/*
 * Runs numbered work items side by side on a few long-lived helper threads and the thread that
 * waits. A large count is cut into parts kept in a shared Running; the constructor posts tasks
 * that claim parts until none is left. Wait() claims parts too, then blocks until those the
 * helpers took are finished. A small count runs entirely in the constructor, which leaves Wait()
 * nothing to do.
 */
#include "platform/core/parallel.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace platform {

namespace {

// The helper threads, beside the calling one: they take tasks from a queue
// and live as long as the program.
class Helpers {
public:
    explicit Helpers(unsigned count) : count_(count)
    {
        for (unsigned i = 0; i < count; ++i)
            std::thread([this] { Serve(); }).detach();
    }
    unsigned Count() const { return count_; }
    void Post(std::function<void()> task)
    {
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        posted_.notify_one();
    }

private:
    void Serve()
    {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex_);
                posted_.wait(lock, [this] { return !tasks_.empty(); });
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            // Runs with the mutex released, so other helpers can take tasks and callers can post
            // meanwhile.
            task();
        }
    }

    const unsigned count_;
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> tasks_;
};

Helpers& TheHelpers()
{
    // Never deleted, because the detached threads use it until the process ends. With 8 usable
    // processors this makes min(8, 4) - 1 = 3 helpers, with one processor none.
    static Helpers* helpers = new Helpers(std::min(UsableProcessors(), kParallelThreads) - 1);
    return *helpers;
}

bool WorthThreads(std::size_t items, unsigned threads)
{
    // The helpers are asked for last, so small or single-threaded work never starts them.
    return items >= kParallelFrom && threads != 1 && TheHelpers().Count() > 0;
}

} // namespace

unsigned UsableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return std::max(1u, std::thread::hardware_concurrency());
    return std::max(1, CPU_COUNT(&set));
}

unsigned ThreadsBesideAProgram()
{
    return std::clamp(UsableProcessors() - 1, 1u, kParallelThreads);
}

void ForEachIndex(std::size_t count, const std::function<void(std::size_t)>& work, unsigned threads)
{
    FolderWork(count, work, threads).Wait();
}

// The work cut into parts of kParallelFrom items; the helpers and the
// waiting thread take parts until none is left.
struct FolderWork::Running {
    std::function<void(std::size_t)> work;
    std::size_t count = 0;
    std::size_t parts = 0;
    std::atomic<std::size_t> nextPart{0};
    std::mutex mutex;
    std::condition_variable partDone;
    std::size_t partsDone = 0;

    void TakeParts()
    {
        for (;;) {
            // The atomic increment gives each part to one thread only; a number at or past parts
            // means nothing is left.
            const std::size_t part = nextPart.fetch_add(1);
            if (part >= parts)
                return;
            // 70 items make 3 parts: 0 to 31, 32 to 63 and 64 to 69, the last one cut off by
            // count.
            const std::size_t end = std::min(count, (part + 1) * kParallelFrom);
            for (std::size_t i = part * kParallelFrom; i < end; ++i)
                work(i);
            std::lock_guard lock(mutex);
            if (++partsDone == parts)
                partDone.notify_all();
        }
    }
    void WaitAll()
    {
        // Taking parts here lets the work finish even when every helper is busy elsewhere.
        TakeParts();
        std::unique_lock lock(mutex);
        partDone.wait(lock, [this] { return partsDone == parts; });
    }
};

FolderWork::FolderWork() = default;
FolderWork::FolderWork(FolderWork&&) noexcept = default;
FolderWork& FolderWork::operator=(FolderWork&& other) noexcept
{
    // Work already under way here is finished before its state is replaced.
    Wait();
    running_ = std::move(other.running_);
    return *this;
}

FolderWork::~FolderWork()
{
    Wait();
}

FolderWork::FolderWork(std::size_t count, std::function<void(std::size_t)> work, unsigned threads)
{
    if (!WorthThreads(count, threads)) {
        for (std::size_t i = 0; i < count; ++i)
            work(i);
        return;
    }
    running_ = std::make_shared<Running>();
    running_->work = std::move(work);
    running_->count = count;
    running_->parts = (count + kParallelFrom - 1) / kParallelFrom;
    std::size_t helpers = std::min<std::size_t>(TheHelpers().Count(), running_->parts);
    // The waiting thread counts toward the limit: threads = 3 allows at most 2 helpers.
    if (threads != 0)
        helpers = std::min<std::size_t>(helpers, threads - 1);
    // Each task shares ownership of Running, since a helper may reach it only after Wait() has
    // returned; it then finds no part left.
    for (std::size_t i = 0; i < helpers; ++i)
        TheHelpers().Post([running = running_] { running->TakeParts(); });
}

void FolderWork::Wait()
{
    if (running_) {
        running_->WaitAll();
        running_.reset();
    }
}

} // namespace platform
