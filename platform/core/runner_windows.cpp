/*
 * Lets runner windows of one user find each other and pass on programs to run, over Unix sockets
 * in a private folder. Title and archive directory are hashed into the socket's file name, so a
 * sender reaches a window by computing the same name. SendRunProgram writes one request, closes
 * its writing side and waits for a one-byte answer; HandlePending accepts the connections at the
 * other end and Serve checks, runs and answers each. RunnerWindowDirectory::Open must succeed
 * first, as the other calls need its result. A lock file in that folder orders the changes to
 * socket files.
 */
#include "platform/core/runner_windows.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/core/conventions.h"
#include "platform/core/process.h"
#include "platform/core/result.h"
#include "platform/core/runner_message.h"

namespace platform {

namespace {

constexpr std::size_t kMaxRequest = 64 * 1024;
// Bounds each gap between pieces, not the whole request.
constexpr int kReadTimeoutMs = 5000;

// Answers of a receiver, one byte.
constexpr char kAnswerHandled = 'Y';
constexpr char kAnswerRefused = 'R';
// The sender has no test for this byte: whatever is neither Y nor R, an empty answer included,
// counts as NoWindow.
constexpr char kAnswerNoWindow = 'N';

// 64-bit FNV-1a from a start value chosen by the caller; the product wraps modulo 2^64 by design.
std::uint64_t Fnv1a(std::string_view text, std::uint64_t hash)
{
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// The socket address of path; a failure when path is too long for one.
Result<sockaddr_un> AddressOf(const std::string& path)
{
    sockaddr_un address;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // An equal size is refused too, because the closing zero byte that is copied below needs a
    // place.
    if (path.size() >= sizeof address.sun_path)
        return Failure{ENAMETOOLONG, path};
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

bool IsSocket(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// Asks the kernel who is at the other end, so nothing that the peer sends can influence the
// result.
bool PeerIsThisUser(int fd)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == geteuid();
}

bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a peer that has
        // gone into an error return instead of a SIGPIPE that would end the process.
        ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads until the peer closes its side; waits at most timeoutMs between
// pieces (no limit when negative). A failure when the wait runs out, the
// read fails or the peer sends more than a request holds.
Result<std::string> ReadToEnd(int fd, int timeoutMs)
{
    std::string bytes;
    char buffer[4096];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        int ready = poll(&p, 1, timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return SystemFailure({});
        if (ready == 0)
            return Failure{ETIMEDOUT, {}};
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return SystemFailure({});
        if (n == 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
        // Tested after each piece, so the string outgrows the limit by one buffer at most; exactly
        // 65536 bytes still pass.
        if (bytes.size() > kMaxRequest)
            return Failure{EMSGSIZE, {}};
    }
}

enum class Probe { Absent, Alive, Stale };

// Whether a listener is behind path; connecting does not wait for it.
Probe ProbeEndpoint(const std::string& path)
{
    if (!IsSocket(path))
        return Probe::Absent;
    const Result<sockaddr_un> address = AddressOf(path);
    if (!address)
        return Probe::Absent;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return Probe::Absent;
    int rc = connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address);
    // Saved at once because close may overwrite errno.
    int error = errno;
    close(fd);
    // EAGAIN means that the listener's queue is full, so there is a listener.
    if (rc == 0 || error == EAGAIN || error == EINPROGRESS)
        return Probe::Alive;
    // Only a refused connection proves that nobody listens. Other errors count as Absent, because
    // callers delete the file of a Stale endpoint.
    return error == ECONNREFUSED ? Probe::Stale : Probe::Absent;
}

std::string EndpointPath(const RunnerWindowDirectory& directory, const std::string& title,
                         const std::string& archiveDir)
{
    return JoinPath(directory.path(), RunnerEndpointName(title, archiveDir));
}

// mkdir -p with mode 0700 for what it makes; true when path exists after.
bool MakeFolders(const std::string& path)
{
    // Tries the whole path first and climbs only on ENOENT: for /a/b/c with just /a there, it
    // makes /a/b and then c. EEXIST also comes for a plain file or a link, which Open sorts out
    // with lstat.
    if (mkdir(path.c_str(), 0700) == 0 || errno == EEXIST)
        return true;
    if (errno != ENOENT)
        return false;
    const std::size_t slash = path.rfind(kPathSeparator);
    if (slash == std::string::npos || slash == 0 || !MakeFolders(path.substr(0, slash)))
        return false;
    return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

// 0 stands for "no file"; the destructor of RunnerWindow relies on that.
unsigned long InodeOf(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? static_cast<unsigned long>(st.st_ino) : 0;
}

} // namespace

std::string RunnerEndpointName(const std::string& title, const std::string& archiveDir)
{
    std::string key = title;
    // The zero byte keeps the parts apart: "ab" with "c" and "a" with "bc" would otherwise share a
    // key.
    key += '\0';
    key += archiveDir;
    char name[48];
    // Always 34 characters, whatever the length of the title, which keeps the socket path short.
    // Two start values give 128 bits of name; Serve still compares the full strings in case two
    // keys meet.
    std::snprintf(name, sizeof name, "w-%016llx%016llx",
                  static_cast<unsigned long long>(Fnv1a(key, 0xcbf29ce484222325ULL)),
                  static_cast<unsigned long long>(Fnv1a(key, 0x84222325cbf29ce4ULL)));
    return name;
}

std::string RunnerWindowDirectory::Path()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && IsFullPath(runtime))
        return JoinPath(runtime, "odwijacz");
    return JoinPath(CacheDirectory(), "odwijacz");
}

std::optional<RunnerWindowDirectory> RunnerWindowDirectory::Open(DirectoryProblem* problem)
{
    DirectoryProblem found = DirectoryProblem::None;
    const std::string path = Path();
    if (!MakeFolders(path))
        found = DirectoryProblem::CannotCreate;
    struct stat st;
    if (found == DirectoryProblem::None) {
        // lstat does not follow a link, so a link in the folder's place is NotAFolder. The mode
        // matters because MakeFolders accepts a folder that exists already: 0750 & 077 leaves 050
        // and is refused, 0700 passes.
        if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            found = DirectoryProblem::NotAFolder;
        else if (st.st_uid != geteuid())
            found = DirectoryProblem::OtherOwner;
        else if ((st.st_mode & 077) != 0)
            found = DirectoryProblem::OpenToOthers;
    }
    if (problem)
        *problem = found;
    if (found != DirectoryProblem::None)
        return std::nullopt;
    return RunnerWindowDirectory(path);
}

RunnerWindowLock::RunnerWindowLock(const RunnerWindowDirectory& directory)
{
    // The lock belongs to this open of the file, so a second RunnerWindowLock waits for the first
    // even within one process. A thread that holds one must not make another for the same folder,
    // nor call SetTitle or destroy a RunnerWindow there.
    fd_ = open(JoinPath(directory.path(), "lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ >= 0)
        while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
}

RunnerWindowLock::~RunnerWindowLock()
{
    if (fd_ >= 0)
        close(fd_); // releases the lock
}

bool RunnerWindowExists(const RunnerWindowDirectory& directory, const std::string& title, const std::string& archiveDir)
{
    std::string path = EndpointPath(directory, title, archiveDir);
    // The probe connects and closes without sending. The window reads that as an empty request,
    // which does not decode, and drops it without an answer.
    switch (ProbeEndpoint(path)) {
    case Probe::Alive: return true;
    case Probe::Stale: unlink(path.c_str()); return false;
    case Probe::Absent: return false;
    }
    return false;
}

SendResult SendRunProgram(const RunnerWindowDirectory& directory, const std::string& title,
                          const std::string& archiveDir, const std::string& program)
{
    const Result<sockaddr_un> address = AddressOf(EndpointPath(directory, title, archiveDir));
    if (!address)
        return SendResult::NoWindow;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return SendResult::NoWindow;
    SendResult result = SendResult::NoWindow;
    const std::string request = EncodeRunnerRequest({CM_RUN_PROGRAM, title, archiveDir, program});
    // The order matters: the peer's user is checked before any byte goes out, and shutdown marks
    // the end of the request. Without it the receiver would go on reading until its timeout.
    if (connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0 && PeerIsThisUser(fd) &&
        WriteAll(fd, request) && shutdown(fd, SHUT_WR) == 0) {
        // No time limit, since the answer comes only after the handler has returned. The thread
        // that serves a window must therefore not send to that same window.
        const Result<std::string> answer = ReadToEnd(fd, -1);
        if (answer && *answer == std::string(1, kAnswerHandled))
            result = SendResult::Handled;
        else if (answer && *answer == std::string(1, kAnswerRefused))
            result = SendResult::Refused;
    }
    close(fd);
    return result;
}

RunnerWindow::RunnerWindow(const RunnerWindowDirectory& directory, std::string title, std::string archiveDir,
                           RunProgramHandler handler, int fd)
    : directory_(directory), title_(std::move(title)), archiveDir_(std::move(archiveDir)), handler_(std::move(handler)),
      fd_(fd)
{
    // Taken once bind has made the file, so that the destructor can tell it from a later one of
    // the same name.
    inode_ = InodeOf(EndpointPath(directory_, title_, archiveDir_));
}

std::unique_ptr<RunnerWindow> RunnerWindow::Create(const RunnerWindowDirectory& directory, const std::string& title,
                                                   const std::string& archiveDir, RunProgramHandler handler)
{
    std::string path = EndpointPath(directory, title, archiveDir);
    const Result<sockaddr_un> address = AddressOf(path);
    if (!address)
        return nullptr;
    // Non-blocking so that accept4 in HandlePending returns when the queue is empty. On Linux the
    // accepted connections do not inherit this, so WriteAll can block on them.
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return nullptr;
    int rc = bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address);
    // bind fails on any existing file, even one left by a process that has ended. Only such a
    // leftover is removed and bind tried again; a live window keeps its file and the caller gets
    // nullptr. errno is read before the probe can change it.
    if (rc != 0 && errno == EADDRINUSE && ProbeEndpoint(path) == Probe::Stale) {
        unlink(path.c_str());
        rc = bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address);
    }
    if (rc != 0 || listen(fd, 16) != 0) {
        close(fd);
        return nullptr;
    }
    return std::unique_ptr<RunnerWindow>(new RunnerWindow(directory, title, archiveDir, std::move(handler), fd));
}

RunnerWindow::~RunnerWindow()
{
    RunnerWindowLock lock(directory_);
    std::string path = EndpointPath(directory_, title_, archiveDir_);
    // A different inode means that another socket has taken the name, and that file must stay.
    if (inode_ != 0 && InodeOf(path) == inode_)
        unlink(path.c_str());
    close(fd_);
}

bool RunnerWindow::SetTitle(const std::string& title)
{
    RunnerWindowLock lock(directory_);
    std::string from = EndpointPath(directory_, title_, archiveDir_);
    std::string to = EndpointPath(directory_, title, archiveDir_);
    // Renaming keeps the inode and the listening socket, so inode_ stays valid and connections
    // arrive under the new name. title_ follows only on success, because the path and the
    // comparison in Serve both come from it.
    if (rename(from.c_str(), to.c_str()) != 0)
        return false;
    title_ = title;
    return true;
}

void RunnerWindow::HandlePending()
{
    // Serves the waiting connections one after another until accept4 fails, normally with EAGAIN
    // once none is left.
    for (;;) {
        int connection = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        Serve(connection);
        close(connection);
    }
}

void RunnerWindow::Serve(int connection)
{
    if (!PeerIsThisUser(connection))
        return;
    const Result<std::string> request = ReadToEnd(connection, kReadTimeoutMs);
    if (!request)
        return;
    const std::optional<RunnerRequest> received = DecodeRunnerRequest(*request);
    if (!received)
        return;
    char answer = kAnswerHandled;
    // Catches two keys with one hash, and a sender that connected under the old title just before
    // SetTitle.
    if (received->title != title_ || received->archiveDir != archiveDir_) {
        answer = kAnswerNoWindow;
    } else if (received->command == CM_RUN_PROGRAM) {
        SentMessageScope sent;
        // A missing handler refuses. A command other than CM_RUN_PROGRAM never gets here and is
        // answered as handled with nothing run.
        answer = handler_ && handler_(received->program) ? kAnswerHandled : kAnswerRefused;
    }
    WriteAll(connection, std::string(1, answer));
}

} // namespace platform
