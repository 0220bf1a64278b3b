#pragma once
// File-system work spread over a few threads: the calls of a walk over a
// large folder (a stat, an unlink, a comparison) do not wait for each
// other. Every result is taken on the calling thread.
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

namespace platform {

// Fewer items than this are done on the calling thread alone.
inline constexpr std::size_t kParallelFrom = 32;
// At most this many threads work at once, the calling thread included, and
// never more than the processors the process may run on.
inline constexpr unsigned kParallelThreads = 4;

// The processors this process may run on (its affinity mask), at least 1.
unsigned UsableProcessors();
// The threads work may take while a program it started runs beside it:
// never the last usable processor, at least the calling thread.
unsigned ThreadsBesideAProgram();
// How many folders a walk keeps open with work under way: at one level, and
// in the whole walk beside the folders above the one it is in.
inline constexpr std::size_t kFoldersUnderWay = 16;
inline constexpr std::size_t kFoldersOpenAtMost = 64;

// Calls work(i) once for every i below count and returns when all calls
// have returned. Calls run side by side in no given order, on at most
// `threads` threads (the calling one included; 0: as many as there are):
// work must be safe to run so and must not stop the program.
void ForEachIndex(std::size_t count, const std::function<void(std::size_t)>& work, unsigned threads = 0);

// Work on the items of one folder, started on the helper threads (or done
// at once when there are few) while the caller goes on: work(i) is called
// once for every i below count, in no given order. Wait() returns when it
// is done; it must be waited for before what the work uses goes.
class FolderWork {
public:
    FolderWork();
    FolderWork(std::size_t count, std::function<void(std::size_t)> work, unsigned threads = 0);
    FolderWork(FolderWork&&) noexcept;
    FolderWork& operator=(FolderWork&&) noexcept;
    ~FolderWork();
    void Wait();

private:
    struct Running;
    std::shared_ptr<Running> running_; // none when done at once or waited for
};

// The folders of one level of a walk whose work is under way, each holding
// a descriptor; openInWalk counts them over every level. When there are
// too many, the oldest of this level is finished (finish(folder)) to make
// room, so a deep or wide tree never runs out of descriptors.
template <typename Folder, typename Finish>
class FoldersUnderWay {
public:
    FoldersUnderWay(std::size_t& openInWalk, Finish finish) : openInWalk_(openInWalk), finish_(std::move(finish)) {}
    FoldersUnderWay(const FoldersUnderWay&) = delete;
    FoldersUnderWay& operator=(const FoldersUnderWay&) = delete;
    ~FoldersUnderWay() { openInWalk_ -= folders_.size(); }

    void Add(Folder folder)
    {
        folders_.push_back(std::move(folder));
        ++openInWalk_;
        while (!folders_.empty() && (folders_.size() > kFoldersUnderWay || openInWalk_ > kFoldersOpenAtMost))
            FinishOldest();
    }
    void FinishAll()
    {
        while (!folders_.empty())
            FinishOldest();
    }

private:
    void FinishOldest()
    {
        Folder oldest = std::move(folders_.front());
        folders_.pop_front();
        --openInWalk_;
        finish_(oldest);
    }

    std::size_t& openInWalk_;
    Finish finish_;
    std::deque<Folder> folders_;
};

} // namespace platform
