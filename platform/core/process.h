#pragma once
// Starting programs and watching them: ShellExecute, GetModuleUsage and the
// exit status of what was started.
#include "platform/core/association.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class PackerOutput;

// Show commands: how the started program's window should come up.
enum : int { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOW = 5 };

// An instance handle (32 or more) or a start error code (below 32).
using Instance = unsigned;

// Starts `file` with `params` in `directory`. A name with a separator is
// that file (relative to `directory` when it has none in front); a bare name is looked for
// beside the running program, then on PATH, and a name ending in ".exe"
// that is found nowhere once more without it. An executable gets the
// parameters split at blanks as its arguments (no shell). A DOS or Windows
// program (platform/core/program_kind.h) runs in its emulator (platform/
// foreign_programs.h), counted as its own module; SE_ERR_NOASSOC when none
// is at hand. Any other file is opened by its associated program. SW_SHOWMINIMIZED and SW_HIDE start the
// program without a terminal: standard input from /dev/null, its standard
// output and error to a file of ours that is read when asked (OutputOf).
// SW_SHOW and SW_SHOWNORMAL give it this process's terminal when it has one
// (HasTerminal): a process group of its own that holds the foreground until
// its end is seen (IsRunning, ExitStatus, GetModuleUsage); otherwise
// standard input from /dev/null.
Instance ShellExecute(const std::string& file, const std::string& params, const std::string& directory, int show);

// Starts the executable `file`, found as ShellExecute finds it, with args
// as its arguments, each as it is. SE_ERR_ACCESSDENIED for a file that is
// not executable.
Instance StartProgram(const std::string& file, const std::vector<std::string>& args, const std::string& directory,
                      int show);

// Whether this process's standard input is a terminal whose foreground
// process group is this process's own.
bool HasTerminal();

// How many live processes of this user run the module that `instance` was started from:
// the same executable image, or for a script its interpreter running that
// script as its program. The started process counts while it lives,
// whatever it has become. 0 when none is left.
int GetModuleUsage(Instance instance);

// GetModuleUsage(instance) != 0, with nothing counted while the started
// process itself runs.
bool ModuleInUse(Instance instance);

// A new descriptor (close-on-exec; the caller closes it) that becomes
// readable when the process started as `instance` ends, so that an event
// loop can wait for it. -1 once it has been reaped, for an unknown instance,
// or where the system offers none: then poll IsRunning.
int ExitWatchDescriptor(Instance instance);

// Whether the process started as `instance` still runs, whatever other
// processes of its module do. False once it has ended, or for an unknown instance.
bool IsRunning(Instance instance);

// The exit status of the process started as `instance` once it has ended
// (128 + signal number when a signal ended it); nothing while it runs or
// for an unknown instance.
std::optional<int> ExitStatus(Instance instance);

// The signal that ended the process started as `instance`; 0 while it runs,
// when it exited by itself (whatever its status), or for an unknown instance.
int EndingSignal(Instance instance);

// Asks the process started as `instance` to end, with its process group
// (what it started goes too): SIGTERM, or SIGKILL when `kill`. Nothing for
// one that has ended or an unknown instance.
void StopProgram(Instance instance, bool kill = false);

// How many bytes the process started as `instance` has written so far
// (files and output alike); 0 once it has ended, or where the system does not tell.
std::uint64_t WrittenBytes(Instance instance);

// What the process started as `instance` without a terminal writes, line by
// line while it runs; nothing for one started with a terminal, or unknown.
std::shared_ptr<const PackerOutput> OutputOf(Instance instance);
// Its last n lines so far (all it wrote once it has ended); empty when none.
std::vector<std::string> LastOutputLines(Instance instance, std::size_t n);

// True while a request sent by another process is being handled.
bool InSendMessage();

// Marks the handling of a request that another process sent, for its lifetime.
class SentMessageScope {
public:
    SentMessageScope();
    ~SentMessageScope();
    SentMessageScope(const SentMessageScope&) = delete;
    SentMessageScope& operator=(const SentMessageScope&) = delete;
};

// The directory of the running program's executable, where its siblings lie.
std::string ProgramDirectory();

// The full path of a program found as ShellExecute finds it, or empty.
std::string FindProgram(const std::string& file);

// The file that ShellExecute would start for `file` in `directory`, or empty.
std::string ProgramFileToStart(const std::string& file, const std::string& directory);

// Whether `file` and `other`, started in `directory`, start the same file
// (by its device and inode: a link to it counts); false when either starts none.
bool StartsSameProgram(const std::string& file, const std::string& other, const std::string& directory);

} // namespace platform
