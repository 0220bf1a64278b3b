// The parallel walk's work sharing: every item once, every result seen by
// the caller once the work is waited for, and the walk's bound on open folders.
#include "platform/core/parallel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <sched.h>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace {

// Plain (not atomic) slots written on the helper threads and read after
// the wait: what ThreadSanitizer checks is that the wait orders them.
std::vector<int> TimesCalled(std::size_t count)
{
    std::vector<int> calls(count, 0);
    ForEachIndex(count, [&](std::size_t i) { ++calls[i]; });
    return calls;
}

} // namespace

TEST(ForEachIndex, CallsEveryIndexOnceOnEitherSideOfTheThreshold)
{
    for (std::size_t count : {std::size_t{0}, std::size_t{1}, kParallelFrom - 1, kParallelFrom, kParallelFrom + 1,
                              std::size_t{50} * kParallelFrom + 7}) {
        const std::vector<int> calls = TimesCalled(count);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), 1), static_cast<long>(count)) << count << " items";
    }
}

TEST(FolderWork, WorkOfManyFoldersUnderWayIsWholeWhenWaitedFor)
{
    // As a walk does: the work of one folder runs while the next is started,
    // and a moved-over FolderWork finishes the work it held first.
    constexpr std::size_t kFolders = 20, kItems = 10 * kParallelFrom;
    std::vector<std::vector<std::string>> results(kFolders, std::vector<std::string>(kItems));
    std::vector<FolderWork> underWay;
    for (std::size_t f = 0; f < kFolders; ++f)
        underWay.emplace_back(
            kItems, [&results, f](std::size_t i) { results[f][i] = std::to_string(f) + "/" + std::to_string(i); });
    std::vector<int> moved(kItems, 0);
    FolderWork last(kItems, [&](std::size_t i) { ++moved[i]; });
    last = FolderWork();
    EXPECT_EQ(std::count(moved.begin(), moved.end(), 1), static_cast<long>(kItems));
    for (FolderWork& work : underWay)
        work.Wait();
    for (std::size_t f = 0; f < kFolders; ++f)
        for (std::size_t i = 0; i < kItems; ++i)
            ASSERT_EQ(results[f][i], std::to_string(f) + "/" + std::to_string(i));
}

TEST(FoldersUnderWay, FinishesTheOldestSoThatTheWalkStaysWithinItsBound)
{
    std::size_t open = 0, most = 0;
    std::vector<int> finished;
    auto finish = [&](int folder) { finished.push_back(folder); };
    {
        // Deep levels each holding a few folders, then one wide level.
        std::vector<std::unique_ptr<FoldersUnderWay<int, decltype(finish)>>> levels;
        int next = 0;
        for (int depth = 0; depth < 20; ++depth) {
            levels.push_back(std::make_unique<FoldersUnderWay<int, decltype(finish)>>(open, finish));
            for (int i = 0; i < 5; ++i) {
                levels.back()->Add(next++);
                most = std::max(most, open);
            }
        }
        for (int i = 0; i < 100; ++i) {
            levels.back()->Add(next++);
            most = std::max(most, open);
        }
        for (auto level = levels.rbegin(); level != levels.rend(); ++level)
            (*level)->FinishAll();
        EXPECT_EQ(open, 0u);
    }
    EXPECT_LE(most, kFoldersOpenAtMost);
    // Every folder finished once.
    std::sort(finished.begin(), finished.end());
    std::vector<int> all(finished.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<int>(i);
    EXPECT_EQ(finished, all);
    EXPECT_EQ(finished.size(), 200u);
}

namespace {

// The calling thread's affinity narrowed to its first `processors` usable
// ones while the object lives.
class NarrowedAffinity {
public:
    explicit NarrowedAffinity(int processors)
    {
        CPU_ZERO(&saved_);
        sched_getaffinity(0, sizeof saved_, &saved_);
        cpu_set_t narrowed;
        CPU_ZERO(&narrowed);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < processors; ++cpu)
            if (CPU_ISSET(cpu, &saved_)) {
                CPU_SET(cpu, &narrowed);
                ++taken;
            }
        sched_setaffinity(0, sizeof narrowed, &narrowed);
    }
    ~NarrowedAffinity() { sched_setaffinity(0, sizeof saved_, &saved_); }

private:
    cpu_set_t saved_;
};

} // namespace

TEST(ThreadsBesideAProgram, LeaveTheRunningProgramTheLastProcessor)
{
    const unsigned usable = UsableProcessors();
    struct Case {
        unsigned processors, threads;
    } cases[] = {{1, 1}, {2, 1}, {3, 2}, {kParallelThreads + 2, kParallelThreads}};
    for (const Case& c : cases) {
        if (c.processors > usable)
            continue;
        const NarrowedAffinity narrowed(static_cast<int>(c.processors));
        ASSERT_EQ(UsableProcessors(), c.processors);
        EXPECT_EQ(ThreadsBesideAProgram(), c.threads) << c.processors << " processors";
    }
}

TEST(ForEachIndex, OneThreadIsTheCallingOne)
{
    constexpr std::size_t kItems = 50 * kParallelFrom;
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<char> onCaller(kItems, 0);
    std::vector<unsigned> sums(kItems, 0);
    ForEachIndex(
        kItems,
        [&](std::size_t i) {
            onCaller[i] = std::this_thread::get_id() == caller;
            for (unsigned k = 0; k < 20000; ++k) // long enough for helpers to take parts
                sums[i] = sums[i] * 31 + k;
        },
        1);
    EXPECT_EQ(std::count(onCaller.begin(), onCaller.end(), 1), static_cast<long>(kItems));
}
