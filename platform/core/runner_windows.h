#pragma once
// The directory of runner windows: how runner processes of one user find
// each other by window title and archive directory, and how one hands a
// program to another (FindWindow and SendMessage between runners).
//
// Each window listens on a Unix socket in a per-user directory
// ($XDG_RUNTIME_DIR/odwijacz, else odwijacz in the user's cache folder;
// mode 0700, owned by the user). Its name stands for the exact title and the archive directory,
// so two archives of one name in different directories never meet.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// The command a later runner sends to the first one: start this program.
inline constexpr int CM_RUN_PROGRAM = 11;

// Why the directory of runner windows cannot serve.
enum class DirectoryProblem { None, CannotCreate, NotAFolder, OtherOwner, OpenToOthers };

class RunnerWindowDirectory {
public:
    // Where it lies: $XDG_RUNTIME_DIR/odwijacz, else odwijacz in the user's
    // own cache folder, where no other user can make it first.
    static std::string Path();
    // Creates the directory (and the folders above it) when missing; nothing
    // when it is not a private directory of this user, with the reason in
    // `problem` when one is given.
    static std::optional<RunnerWindowDirectory> Open(DirectoryProblem* problem = nullptr);
    const std::string& path() const { return path_; }

private:
    explicit RunnerWindowDirectory(std::string path) : path_(std::move(path)) {}
    std::string path_;
};

// Holds the directory's lock: title checks and the creation of a window
// under one lock are one step for every runner.
class RunnerWindowLock {
public:
    explicit RunnerWindowLock(const RunnerWindowDirectory& directory);
    ~RunnerWindowLock();
    RunnerWindowLock(const RunnerWindowLock&) = delete;
    RunnerWindowLock& operator=(const RunnerWindowLock&) = delete;

private:
    int fd_;
};

// Whether a live runner window has exactly this title and archive
// directory. An endpoint left by a dead process is removed and not counted.
bool RunnerWindowExists(const RunnerWindowDirectory& directory, const std::string& title,
                        const std::string& archiveDir);

enum class SendResult {
    Handled,  // the receiver took the request
    Refused,  // the receiver is ending and took nothing
    NoWindow, // no such window (any more)
};

// Sends CM_RUN_PROGRAM with `program` to the window with this title and
// archive directory and waits until the receiver has handled it.
SendResult SendRunProgram(const RunnerWindowDirectory& directory, const std::string& title,
                          const std::string& archiveDir, const std::string& program);

// The endpoint of one runner window, removed with the object.
class RunnerWindow {
public:
    // Called for each CM_RUN_PROGRAM from another runner of this user, with
    // InSendMessage() true; returns false to refuse it.
    using RunProgramHandler = std::function<bool(const std::string& program)>;

    // Creates the endpoint; the caller holds the directory lock and has
    // checked the title. Nothing when it cannot be created.
    static std::unique_ptr<RunnerWindow> Create(const RunnerWindowDirectory& directory, const std::string& title,
                                                const std::string& archiveDir, RunProgramHandler handler);
    ~RunnerWindow();
    RunnerWindow(const RunnerWindow&) = delete;
    RunnerWindow& operator=(const RunnerWindow&) = delete;

    const std::string& title() const { return title_; }
    // Renames the endpoint under the directory lock.
    bool SetTitle(const std::string& title);

    // The listening socket, to watch for readability in an event loop.
    int descriptor() const { return fd_; }
    // Serves every request that is waiting.
    void HandlePending();

private:
    RunnerWindow(const RunnerWindowDirectory& directory, std::string title, std::string archiveDir,
                 RunProgramHandler handler, int fd);
    void Serve(int connection);

    RunnerWindowDirectory directory_;
    std::string title_;
    std::string archiveDir_;
    RunProgramHandler handler_;
    int fd_;
    unsigned long inode_ = 0;
};

// The endpoint's file name for a title and an archive directory.
std::string RunnerEndpointName(const std::string& title, const std::string& archiveDir);

} // namespace platform
