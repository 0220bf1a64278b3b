#include "platform/core/process.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "platform/core/association.h"
#include "platform/core/conventions.h"
#include "platform/core/executables.h"
#include "platform/core/files.h"
#include "platform/core/foreign_programs.h"
#include "platform/core/packer_output.h"
#include "platform/core/program_kind.h"
#include "platform/core/text.h"

extern char** environ;

namespace platform {

namespace {

// A file as the kernel knows it.
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileId&) const = default;
};

Result<FileId> IdOf(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return SystemFailure(path);
    return FileId{st.st_dev, st.st_ino};
}

// What a started instance is: its process and the module it counts by.
struct StartedProcess {
    pid_t pid = 0;
    FileId module;
    bool script = false; // module is the script that `interpreter` runs
    std::optional<FileId> interpreter;
    std::optional<int> exitStatus;
    int endingSignal = 0;                 // the signal that ended it, 0 when it exited
    int exitFd = -1;                      // readable once the process has ended; -1 where the system has none
    std::shared_ptr<PackerOutput> output; // started without a terminal: what it writes
    bool terminal = false;                // has this process's terminal, in a process group of its own
};

// A descriptor of the process that becomes readable when it ends, or -1.
int OpenExitFd(pid_t pid)
{
#ifdef SYS_pidfd_open
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

void CloseExitFd(StartedProcess& started)
{
    if (started.exitFd >= 0)
        close(started.exitFd);
    started.exitFd = -1;
}

std::map<Instance, StartedProcess>& Started()
{
    static std::map<Instance, StartedProcess> started;
    return started;
}

Instance NextInstance()
{
    static Instance next = 32;
    return next++;
}

int& SentDepth()
{
    static int depth = 0;
    return depth;
}

bool IsDirectory(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

std::string ParentOf(const std::string& path)
{
    std::size_t slash = path.rfind(kPathSeparator);
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string(1, kPathSeparator) : path.substr(0, slash);
}

std::string OwnDirectory()
{
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    return ParentOf(std::string(buffer, static_cast<std::size_t>(n)));
}

std::string FindBareName(const std::string& name)
{
    std::string own = OwnDirectory();
    if (!own.empty() && IsExecutableFile(JoinPath(own, name)))
        return JoinPath(own, name);
    return FindOnPath(name);
}

bool EndsWithExe(const std::string& name)
{
    return name.size() > 4 && EqualsNoCase(std::string_view(name).substr(name.size() - 4), ".exe");
}

std::vector<std::string> SplitAtBlanks(const std::string& params)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : params) {
        if (c == ' ' || c == '\t') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

Instance StartErrorOf(int error)
{
    switch (error) {
    case ENOENT: return SE_ERR_FNF;
    case ENOTDIR: return SE_ERR_PNF;
    case EACCES:
    case EPERM:
    case ETXTBSY: return SE_ERR_ACCESSDENIED;
    case ENOMEM:
    case EAGAIN:
    case E2BIG: return SE_ERR_NOMEMORY;
    case ENOEXEC:
    case ELIBBAD: return SE_ERR_EXEFORMAT;
    default: return SE_ERR_OOM;
    }
}

bool StartsWithShebang(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char head[2] = {};
    return in.read(head, 2) && head[0] == '#' && head[1] == '!';
}

// The program that runs a script, from its "#!" line: the file named there,
// or for "env" the program that env looks up on PATH.
std::optional<FileId> InterpreterOf(const std::string& script)
{
    std::ifstream in(script, std::ios::binary);
    std::string line;
    if (!std::getline(in, line) || line.rfind("#!", 0) != 0)
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    std::vector<std::string> words = SplitAtBlanks(line.substr(2));
    if (words.empty())
        return std::nullopt;
    std::string program = words[0];
    if (program.substr(program.rfind(kPathSeparator) + 1) == "env") {
        program.clear();
        for (std::size_t i = 1; i < words.size() && program.empty(); ++i)
            if (words[i][0] != '-' && words[i].find('=') == std::string::npos)
                program = words[i].find(kPathSeparator) == std::string::npos ? FindOnPath(words[i]) : words[i];
    }
    if (program.empty())
        return std::nullopt;
    const Result<FileId> id = IdOf(program);
    if (!id)
        return std::nullopt;
    return *id;
}

// Runs program with argv in directory; the instance, or a start error. Its
// module is the program, or `module` when given: the DOS or Windows program
// that an emulator runs, so that other runs of the emulator do not count.
Instance Spawn(const std::string& program, const std::vector<std::string>& args, const std::string& directory, int show,
               const std::string& module = {})
{
    StartedProcess started;
    const Result<FileId> moduleId = IdOf(module.empty() ? program : module);
    if (!moduleId)
        return SE_ERR_FNF;
    started.module = *moduleId;
    started.script = module.empty() && StartsWithShebang(program);
    if (started.script)
        started.interpreter = InterpreterOf(program);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const bool quiet = show == SW_SHOWMINIMIZED || show == SW_HIDE;
    // The terminal's foreground goes to the child's group before its exec,
    // so that it never reads as a background process.
    started.terminal = !quiet && HasTerminal();
    if (started.terminal)
        posix_spawn_file_actions_addtcsetpgrp_np(&actions, STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (quiet) {
        started.output = std::make_shared<PackerOutput>();
        if (started.output->Valid())
            posix_spawn_file_actions_adddup2(&actions, started.output->WriteEnd(), 1);
        else
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    if (!directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (quiet)
        flags |= POSIX_SPAWN_SETSID;
    if (started.terminal) {
        flags |= POSIX_SPAWN_SETPGROUP;
        posix_spawnattr_setpgroup(&attr, 0);
    }
    posix_spawnattr_setflags(&attr, flags);

    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    int error = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (error != 0)
        return StartErrorOf(error);
    if (started.output)
        started.output->Started();

    started.pid = pid;
    // Opened before anything can reap the child, so it names no other process.
    started.exitFd = OpenExitFd(pid);
    Instance instance = NextInstance();
    Started()[instance] = started;
    return instance;
}

// Gives the terminal's foreground to group, with SIGTTOU ignored: this
// process may be in the background then.
void SetForeground(pid_t group)
{
    struct sigaction ignore {
    }, old{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGTTOU, &ignore, &old);
    tcsetpgrp(STDIN_FILENO, group);
    sigaction(SIGTTOU, &old, nullptr);
}

// After a program with the terminal has ended: while its group (or a group
// that is gone) holds the foreground, it goes to the latest started program
// that still has the terminal, woken should it have stopped reading in the
// background, else back to this process.
void PassTerminalOn(const StartedProcess& ended)
{
    const pid_t foreground = tcgetpgrp(STDIN_FILENO);
    if (foreground < 0 || foreground == getpgrp() ||
        (foreground != ended.pid && (kill(-foreground, 0) == 0 || errno != ESRCH)))
        return;
    for (auto it = Started().rbegin(); it != Started().rend(); ++it) {
        const StartedProcess& other = it->second;
        if (other.terminal && !other.exitStatus && other.pid != ended.pid && kill(-other.pid, 0) == 0) {
            SetForeground(other.pid);
            kill(-other.pid, SIGCONT);
            return;
        }
    }
    SetForeground(getpgrp());
}

// Reaps the started process when it has ended and keeps its status.
void Reap(StartedProcess& started)
{
    if (started.exitStatus || started.pid <= 0)
        return;
    int status = 0;
    pid_t done = waitpid(started.pid, &status, WNOHANG);
    if (done == started.pid) {
        started.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        started.endingSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    } else if (done < 0 && errno == ECHILD) {
        started.exitStatus = -1; // reaped elsewhere; its status is lost
    }
    if (started.exitStatus) {
        CloseExitFd(started);
        if (started.terminal)
            PassTerminalOn(started);
    }
}

std::vector<std::string> CmdlineOf(const std::string& procDir)
{
    const Result<std::string> bytes = ReadFileBytes(procDir + "/cmdline", kProcCmdlineReadLimit);
    if (!bytes)
        return {};
    return SplitAt(*bytes, '\0');
}

// The program argument of an interpreter's command line: its first
// argument that is no option.
std::optional<std::string> ProgramArgument(const std::vector<std::string>& args)
{
    for (std::size_t i = 1; i < args.size(); ++i)
        if (!args[i].empty() && args[i][0] != '-')
            return args[i];
    return std::nullopt;
}

// Whether the process in procDir, whose executable is the script's
// interpreter, runs the script: the script is its program, not just a word
// of its command line (an editor open on the script is no instance).
bool RunsScript(const std::string& procDir, const StartedProcess& started)
{
    std::optional<std::string> program = ProgramArgument(CmdlineOf(procDir));
    if (!program)
        return false;
    std::string path = IsFullPath(*program) ? *program : procDir + "/cwd/" + *program;
    const Result<FileId> id = IdOf(path);
    return id && *id == started.module;
}

// Another user's programs are no instances of ours.
bool OwnedByThisUser(const std::string& procDir)
{
    struct stat st;
    return stat(procDir.c_str(), &st) == 0 && st.st_uid == geteuid();
}

// Whether the process `pid` (an entry of /proc, open as proc) runs the
// module: one look at its executable for every process, the rest only for
// those whose executable is the one wanted.
bool RunsModule(int proc, const char* pid, const StartedProcess& started)
{
    const std::optional<FileId> wanted = started.script ? started.interpreter : started.module;
    if (!wanted)
        return false;
    char exe[64];
    std::snprintf(exe, sizeof exe, "%s/exe", pid);
    struct stat st;
    if (fstatat(proc, exe, &st, 0) != 0 || FileId{st.st_dev, st.st_ino} != *wanted)
        return false;
    const std::string procDir = std::string("/proc/") + pid;
    return OwnedByThisUser(procDir) && (!started.script || RunsScript(procDir, started));
}

// The processes of this user that run the module, in one pass over /proc;
// whether the started process itself was among them goes to ownCounted.
int CountModuleProcesses(const StartedProcess& started, bool& ownCounted)
{
    int count = 0;
    DIR* proc = opendir("/proc");
    if (!proc)
        return 0;
    const int procFd = dirfd(proc);
    while (dirent* d = readdir(proc)) {
        if (d->d_name[0] < '1' || d->d_name[0] > '9')
            continue;
        char* end = nullptr;
        const long pid = std::strtol(d->d_name, &end, 10);
        if (*end != '\0' || !RunsModule(procFd, d->d_name, started))
            continue;
        ++count;
        if (pid == started.pid)
            ownCounted = true;
    }
    closedir(proc);
    return count;
}

} // namespace

bool HasTerminal()
{
    return isatty(STDIN_FILENO) && tcgetpgrp(STDIN_FILENO) == getpgrp();
}

std::string FindProgram(const std::string& file)
{
    if (file.empty())
        return {};
    if (file.find(kPathSeparator) != std::string::npos)
        return Exists(file) ? file : std::string();
    std::string found = FindBareName(file);
    if (found.empty() && EndsWithExe(file))
        found = FindBareName(file.substr(0, file.size() - 4));
    return found;
}

std::string ProgramFileToStart(const std::string& file, const std::string& directory)
{
    if (file.find(kPathSeparator) == std::string::npos)
        return FindProgram(file);
    std::string path = IsFullPath(file) || directory.empty() ? file : JoinPath(directory, file);
    return Exists(path) ? path : std::string();
}

bool StartsSameProgram(const std::string& file, const std::string& other, const std::string& directory)
{
    const std::string a = ProgramFileToStart(file, directory);
    const std::string b = ProgramFileToStart(other, directory);
    if (a.empty() || b.empty())
        return false;
    const Result<FileId> idA = IdOf(a), idB = IdOf(b);
    return idA && idB && *idA == *idB;
}

namespace {

// The file that `file` starts in `directory`, or the start error (path empty).
std::string FileToStart(const std::string& file, const std::string& directory, Instance& error)
{
    error = SE_ERR_FNF;
    if (!directory.empty() && !IsDirectory(directory)) {
        error = SE_ERR_PNF;
        return {};
    }
    std::string path = ProgramFileToStart(file, directory);
    if (path.empty() && file.find(kPathSeparator) != std::string::npos) {
        const std::string named = IsFullPath(file) || directory.empty() ? file : JoinPath(directory, file);
        error = IsDirectory(ParentOf(named)) ? SE_ERR_FNF : SE_ERR_PNF;
    }
    return path;
}

} // namespace

Instance ShellExecute(const std::string& file, const std::string& params, const std::string& directory, int show)
{
    Instance error = 0;
    const std::string path = FileToStart(file, directory, error);
    if (path.empty())
        return error;

    std::string full = IsFullPath(path) ? path : JoinPath(GetCurrentDir(), path);
    // A DOS or Windows program runs in its emulator.
    if (const ProgramKind kind = ProgramKindOfFile(path); kind != ProgramKind::Native) {
        const std::string workingDir = directory.empty()       ? GetCurrentDir()
                                       : IsFullPath(directory) ? directory
                                                               : JoinPath(GetCurrentDir(), directory);
        ForeignStart start = ForeignStartOf(full, kind, SplitAtBlanks(params), workingDir);
        if (start.error != 0)
            return static_cast<Instance>(start.error);
        return Spawn(start.program, start.argv, directory, show, full);
    }
    if (IsExecutableFile(path)) {
        std::vector<std::string> args{path};
        for (std::string& word : SplitAtBlanks(params))
            args.push_back(std::move(word));
        return Spawn(path, args, directory, show);
    }
    AssociatedCommand command = AssociatedProgram(full);
    if (command.error != 0 || command.program.empty())
        return static_cast<Instance>(command.error != 0 ? command.error : SE_ERR_NOASSOC);
    return Spawn(command.program, command.argv, directory, show);
}

Instance StartProgram(const std::string& file, const std::vector<std::string>& args, const std::string& directory,
                      int show)
{
    Instance error = 0;
    const std::string path = FileToStart(file, directory, error);
    if (path.empty())
        return error;
    if (!IsExecutableFile(path))
        return SE_ERR_ACCESSDENIED;
    std::vector<std::string> argv{path};
    argv.insert(argv.end(), args.begin(), args.end());
    return Spawn(path, argv, directory, show);
}

int GetModuleUsage(Instance instance)
{
    auto it = Started().find(instance);
    if (it == Started().end())
        return 0;
    StartedProcess& started = it->second;
    Reap(started);
    bool ownCounted = false;
    int count = CountModuleProcesses(started, ownCounted);
    if (!started.exitStatus && !ownCounted)
        ++count;
    return count;
}

bool ModuleInUse(Instance instance)
{
    // The started process counts while it lives: no need to look further.
    return IsRunning(instance) || GetModuleUsage(instance) != 0;
}

int ExitWatchDescriptor(Instance instance)
{
    auto it = Started().find(instance);
    if (it == Started().end() || it->second.exitFd < 0)
        return -1;
    return fcntl(it->second.exitFd, F_DUPFD_CLOEXEC, 0);
}

bool IsRunning(Instance instance)
{
    auto it = Started().find(instance);
    if (it == Started().end())
        return false;
    Reap(it->second);
    return !it->second.exitStatus;
}

std::optional<int> ExitStatus(Instance instance)
{
    auto it = Started().find(instance);
    if (it == Started().end())
        return std::nullopt;
    Reap(it->second);
    if (it->second.exitStatus && *it->second.exitStatus < 0)
        return std::nullopt;
    return it->second.exitStatus;
}

int EndingSignal(Instance instance)
{
    auto it = Started().find(instance);
    if (it == Started().end())
        return 0;
    Reap(it->second);
    return it->second.endingSignal;
}

void StopProgram(Instance instance, bool kill)
{
    auto it = Started().find(instance);
    if (it == Started().end())
        return;
    StartedProcess& started = it->second;
    Reap(started);
    if (started.exitStatus)
        return;
    const int signal = kill ? SIGKILL : SIGTERM;
    // Every start gives the program a group of its own, except one that
    // shares this process's terminal without taking it.
    if (getpgid(started.pid) == started.pid)
        ::kill(-started.pid, signal);
    else
        ::kill(started.pid, signal);
}

std::uint64_t WrittenBytes(Instance instance)
{
    auto it = Started().find(instance);
    if (it == Started().end() || it->second.exitStatus)
        return 0;
    // /proc/PID/io: seven counters, a line each.
    constexpr std::size_t kProcIoReadLimit = 4096;
    const Result<std::string> io = ReadFileBytes("/proc/" + std::to_string(it->second.pid) + "/io", kProcIoReadLimit);
    if (!io)
        return 0;
    const std::size_t at = io->find("wchar:");
    return at == std::string::npos ? 0 : std::strtoull(io->c_str() + at + 6, nullptr, 10);
}

std::shared_ptr<const PackerOutput> OutputOf(Instance instance)
{
    auto it = Started().find(instance);
    return it == Started().end() ? nullptr : it->second.output;
}

std::vector<std::string> LastOutputLines(Instance instance, std::size_t n)
{
    const std::shared_ptr<const PackerOutput> output = OutputOf(instance);
    return output ? output->LastLines(n) : std::vector<std::string>();
}

bool InSendMessage()
{
    return SentDepth() > 0;
}

SentMessageScope::SentMessageScope()
{
    ++SentDepth();
}

SentMessageScope::~SentMessageScope()
{
    --SentDepth();
}

std::string ProgramDirectory()
{
    return OwnDirectory();
}

} // namespace platform
