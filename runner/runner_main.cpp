#include "runner/runner_main.h"

#include <QEventLoop>
#include <QSocketNotifier>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "platform/core/conventions.h"
#include "platform/core/descendants.h"
#include "platform/core/files.h"
#include "platform/core/foreign_programs.h"
#include "platform/qt/messagebox.h"
#include "platform/core/runner_windows.h"
#include "platform/core/terminal_emulator.h"
#include "set/windows_set.h"
#include "platform/core/process.h"
#include "runner/descriptor.h"
#include "runner/messages.h"
#include "runner/packer_dialog.h"
#include "runner/resources.h"
#include "runner/run_mark.h"
#include "runner/runner_window.h"

namespace runner {

namespace {

// How often a runner tries again when the window it found went away
// before it could take the program.
constexpr int kHandOverAttempts = 20;

enum class Role { First, HandedOver, Refused, OtherSetOpen, OtherSetUnfinished, NoMark };

std::string FullPath(const std::string& path)
{
    return platform::IsFullPath(path) ? path : platform::JoinPath(platform::GetCurrentDir(), path);
}

std::string DirectoryOf(const std::string& path)
{
    std::size_t slash = path.rfind(platform::kPathSeparator);
    return slash == 0 ? std::string(1, platform::kPathSeparator) : path.substr(0, slash);
}

void ShowStop(const std::string& text)
{
    platform::MessageBox(text, kCaption, platform::MB_OK | platform::MB_ICONSTOP);
}

void ShowError(const std::string& text)
{
    platform::MessageBox(text, kErrorCaption, platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

// The directory serves one set at a time: another set's live mark refuses
// this one, and so does another set's unfinished run. Otherwise this set's
// mark is claimed.
Role ClaimDirectory(const RunnerSession& session, std::unique_ptr<RunMark>& mark, std::string& otherSet)
{
    for (const set::SetMark& other : OtherSetMarks(session.ArchiveDir, session.ArchiveName)) {
        otherSet = other.archiveName;
        return other.open ? Role::OtherSetOpen : Role::OtherSetUnfinished;
    }
    mark = RunMark::Claim(session.ArchiveDir, session.ArchiveName);
    return mark ? Role::First : Role::NoMark;
}

// The descriptor's directory becomes current, then its first line is read.
platform::LineReader OpenDescriptor(RunnerSession& session, const std::string& argument)
{
    session.DescriptorPath = FullPath(argument);
    if (!platform::SetCurrentDir(DirectoryOf(session.DescriptorPath)))
        platform::FatalIoError(platform::IoErrorNumber(ENOTDIR));
    // The directory as the system names it, whatever ".." or links led here,
    // so that runners of one archive meet.
    session.ArchiveDir = platform::GetCurrentDir();
    platform::Result<std::string> bytes = LoadDescriptor(session.DescriptorPath);
    if (!bytes)
        platform::FatalIoError(bytes.Error().code);
    platform::LineReader reader(std::move(bytes).Value());
    ReadArchiveName(reader, session);
    return reader;
}

// Steps 4 and 5: hand over to the runner of this archive, be refused, or
// create the window of the first runner (under the directory lock).
Role FindOrCreateWindow(const platform::RunnerWindowDirectory& directory, RunnerSession& session,
                        const platform::LineReader& afterLine1, std::unique_ptr<platform::RunnerWindow>& endpoint,
                        platform::RunnerWindow::RunProgramHandler handler, std::unique_ptr<RunMark>& mark,
                        std::string& otherSet)
{
    for (int attempt = 0; attempt < kHandOverAttempts; ++attempt) {
        {
            platform::RunnerWindowLock lock(directory);
            if (!platform::RunnerWindowExists(directory, OpenTitle(session), session.ArchiveDir)) {
                if (platform::RunnerWindowExists(directory, WorkingTitle(session), session.ArchiveDir))
                    return Role::Refused;
                if (Role claimed = ClaimDirectory(session, mark, otherSet); claimed != Role::First)
                    return claimed;
                endpoint = platform::RunnerWindow::Create(directory, WorkingTitle(session), session.ArchiveDir,
                                                          std::move(handler));
                return Role::First;
            }
        }
        RunnerSession other = session;
        platform::LineReader reader = afterLine1;
        ReadDescriptorRest(reader, other, false);
        if (other.RunFile.empty())
            return Role::HandedOver;
        switch (platform::SendRunProgram(directory, OpenTitle(other), other.ArchiveDir, other.ProgramPath)) {
        case platform::SendResult::Handled: return Role::HandedOver;
        case platform::SendResult::Refused: return Role::Refused;
        case platform::SendResult::NoWindow: break; // it has just gone: look again
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return Role::HandedOver;
}

// program (line 3 or 5) as it would start, for the question about it.
std::string ShownProgram(const RunnerSession& session, const std::string& program)
{
    std::string shown = platform::ProgramFileToStart(program, session.ArchiveDir);
    return platform::IsFullPath(shown) ? shown : platform::JoinPath(session.ArchiveDir, shown);
}

// Before anything is unpacked: each program of lines 3 and 5 that is no
// packer of the profiles is asked about, No by default. False at a No.
bool PackersAgreed(const RunnerSession& session)
{
    std::vector<std::string> programs{session.PackerExe};
    if (session.UnpackerExe != session.PackerExe)
        programs.push_back(session.UnpackerExe);
    for (const std::string& program : programs) {
        if (!IsProfilePacker(session, program) &&
            platform::MessageBox(UnknownPackerQuestion(ShownProgram(session, program)), kCaption,
                                 platform::MB_YESNO | platform::MB_ICONEXCLAMATION | platform::MB_DEFBUTTON2) !=
                platform::IDYES) {
            platform::MessageBox(NotOpenedText(session), kCaption, platform::MB_OK | platform::MB_ICONINFORMATION);
            return false;
        }
    }
    return true;
}

// A terminal program without the runner's terminal runs in the desktop's
// terminal emulator: with none, the set stays packed. False then.
bool TerminalAtHand(const RunnerSession& session)
{
    if (!session.TerminalProgram || session.RunFile.empty() || platform::HasTerminal() ||
        platform::FindTerminalEmulator())
        return true;
    platform::MessageBox(NoTerminalEmulatorText(session.ProgramPath) + kNotUnpackedTail, kCaption,
                         platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return false;
}

// A Windows-made set whose program lies on a drive ("c:\gry\prog.exe")
// cannot run it here: the set stays packed. False then.
bool ProgramAtHand(const RunnerSession& session)
{
    if (!RunFileOnADrive(session))
        return true;
    platform::MessageBox(set::ProgramOnADriveText(session.RunFile) + kNotUnpackedTail, kCaption,
                         platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return false;
}

// A DOS or Windows program runs here only in an emulator: with none for
// the kind that line 7's name tells, the set stays packed. False then.
bool EmulatorAtHandFor(const RunnerSession& session)
{
    const platform::ProgramKind kind = platform::ProgramKindOfName(session.RunFile);
    if (platform::EmulatorAtHand(kind))
        return true;
    platform::MessageBox(NoEmulatorText(session.ProgramPath, kind) + kNotUnpackedTail, kCaption,
                         platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return false;
}

// Ends the run: the requests, the endpoint and the window go, in this order.
int EndRun(std::unique_ptr<QSocketNotifier>& requests, std::unique_ptr<platform::RunnerWindow>& endpoint,
           std::unique_ptr<OdwijaczWindow>& window, int code = 0)
{
    requests.reset();
    endpoint.reset();
    window.reset();
    return code;
}

} // namespace

int RunnerMain(const std::vector<std::string>& args)
{
    // The directory of runner windows stands for the window class.
    platform::DirectoryProblem problem = platform::DirectoryProblem::None;
    std::optional<platform::RunnerWindowDirectory> directory = platform::RunnerWindowDirectory::Open(&problem);
    if (!directory) {
        ShowStop(WindowDirectoryText(platform::RunnerWindowDirectory::Path(), problem));
        return kExitHandedOver;
    }
    RunnerIcon();

    const bool hasDescriptor = args.size() == 2;
    RunnerSession session;
    std::unique_ptr<platform::RunnerWindow> endpoint;
    std::unique_ptr<OdwijaczWindow> window;
    std::optional<platform::LineReader> reader;
    std::unique_ptr<RunMark> mark;
    std::string otherSet;
    std::string title = kIdleTitle;

    if (hasDescriptor) {
        reader = OpenDescriptor(session, args[1]);
        if (ArchiveNameIsBroken(session.ArchiveName)) {
            ShowError(std::string(kBrokenDescriptorText) + "\r\n" + session.DescriptorPath);
            return kExitHandedOver;
        }
        auto handler = [&window](const std::string& program) { return window && window->RunProgram(program); };
        switch (FindOrCreateWindow(*directory, session, *reader, endpoint, handler, mark, otherSet)) {
        case Role::HandedOver: return kExitHandedOver;
        case Role::Refused: ShowStop(kBusyMessage); return kExitHandedOver;
        case Role::OtherSetOpen: ShowStop(OtherSetOpenText(otherSet, session)); return kExitHandedOver;
        case Role::OtherSetUnfinished: ShowStop(OtherSetUnfinishedText(otherSet)); return kExitHandedOver;
        case Role::NoMark: ShowError(MarkNotWrittenText(session)); return kExitHandedOver;
        case Role::First: break;
        }
        // Programs that fork and exit leave their children to the runner.
        platform::BecomeSubreaper();
        if (!endpoint) {
            mark->Abandon();
            return kExitHandedOver;
        }
        title = WorkingTitle(session);
    }

    QEventLoop loop;
    window = std::make_unique<OdwijaczWindow>(session, hasDescriptor, title, [&loop] { loop.exit(0); });
    window->showMinimized();
    window->update();

    std::unique_ptr<QSocketNotifier> requests;
    if (endpoint) {
        requests = std::make_unique<QSocketNotifier>(endpoint->descriptor(), QSocketNotifier::Read);
        QObject::connect(requests.get(), &QSocketNotifier::activated, [&endpoint] { endpoint->HandlePending(); });
    }

    if (hasDescriptor) {
        if (int error = ReadDescriptorRest(*reader, session, true)) {
            mark->Abandon();
            platform::FatalIoError(error);
        }
        FindSetFiles(session);
        if (!PackersAgreed(session) || !ProgramAtHand(session) || !EmulatorAtHandFor(session) ||
            !TerminalAtHand(session)) {
            mark->Abandon();
            return EndRun(requests, endpoint, window);
        }
        if (!window->run().PrepareFiles(*mark))
            return EndRun(requests, endpoint, window);
        endpoint->SetTitle(OpenTitle(session));
        window->setWindowTitle(QString::fromStdString(OpenTitle(session)));
        window->ClearStartedPrograms();
        FindProgramPath(session);
        if (!session.RunFile.empty())
            window->RunProgram(session.ProgramPath, session.TerminalProgram);
    }

    return EndRun(requests, endpoint, window, loop.exec());
}

} // namespace runner
