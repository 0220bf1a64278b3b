// The parallel walk's work sharing: every item once, every result seen by
// the caller once the work is waited for, and the walk's bound on open folders.
#include "platform/core/parallel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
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
