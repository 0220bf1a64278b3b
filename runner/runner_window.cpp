#include "runner/runner_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>

#include <atomic>

#include "set/arj_steps.h"
#include "platform/qt/messagebox.h"
#include "platform/core/terminal_emulator.h"
#include "runner/messages.h"
#include "runner/packer_dialog.h"
#include "runner/resources.h"
#include "runner/start_error.h"

namespace runner {

namespace {

// Text drawn with its top left corner at (x, y), as TextOut places it.
void TextAt(QPainter& painter, int x, int y, const QString& text)
{
    painter.drawText(QPoint(x, y + painter.fontMetrics().ascent()), text);
}

std::atomic<unsigned> endChecksLooked{0};

} // namespace

unsigned EndChecksLooked()
{
    return endChecksLooked;
}

OdwijaczWindow::OdwijaczWindow(RunnerSession& session, bool hasDescriptor, const std::string& title,
                               std::function<void()> quit)
    : session_(session), hasDescriptor_(hasDescriptor),
      quit_(std::move(quit)), use_{session.ArchiveDir, platform::StartTimeNow()}, run_(session, *this)
{
    setObjectName("Odwijacz");
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QString::fromStdString(title));
    setWindowIcon(RunnerIcon());
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    setGeometry(300, 300, 200, 100);
    setFixedSize(200, 100);
    connect(&endCheck_, &QTimer::timeout, this, &OdwijaczWindow::CheckEnd);
}

void OdwijaczWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(5, 20, RunnerIcon().pixmap(32, 32));
    TextAt(painter, 68, 11, QString::fromUtf8(kWindowHeading));
    if (waitingText_.empty()) {
        TextAt(painter, 58, 34, QString::fromUtf8(kRunsProgramsLine));
        TextAt(painter, 64, 50, QString::fromUtf8(kFromSetsLine));
        return;
    }
    TextAt(painter, 58, 34, QString::fromUtf8(kWaitingForLead));
    const int right = width() - 4;
    TextAt(painter, 64, 50,
           painter.fontMetrics().elidedText(QString::fromStdString(waitingText_), Qt::ElideRight, right - 64));
}

bool OdwijaczWindow::RunProgram(const std::string& program, bool terminalProgram)
{
    const bool fromOtherRunner = platform::InSendMessage();
    if (run_.Ending() && fromOtherRunner)
        return false;
    StartWithoutTerminal start{program, {}, std::chrono::steady_clock::now(), std::nullopt};
    std::string started = program;
    platform::Instance instance = 0;
    const bool terminal = platform::HasTerminal();
    if (terminalProgram && !terminal) {
        if (const std::optional<platform::TerminalEmulator> emulator = platform::FindTerminalEmulator()) {
            start.emulator = started = emulator->program;
            instance = platform::StartProgram(emulator->program, platform::TerminalArguments(*emulator, program),
                                              session_.ArchiveDir, platform::SW_SHOW);
        } else {
            platform::MessageBox(NoTerminalEmulatorText(program), kIdleTitle,
                                 platform::MB_OK | platform::MB_ICONEXCLAMATION);
        }
    } else {
        instance = platform::ShellExecute(program, "", session_.ArchiveDir, platform::SW_SHOW);
    }
    if (instance >= 32) {
        started_.push_back(instance);
        if (!terminal)
            starts_[instance] = start;
        exitWatches_.push_back(std::make_unique<platform::ExitWatch>(instance, [this, instance] {
            if (auto it = starts_.find(instance); it != starts_.end() && !it->second.endSeen)
                it->second.endSeen = std::chrono::steady_clock::now();
            if (endCheck_.isActive())
                CheckEnd();
        }));
    } else if (instance != 0) {
        ShowProgramStartError(started, instance);
    }
    if (!fromOtherRunner)
        endCheck_.start(kEndCheckMs);
    return true;
}

void OdwijaczWindow::TellQuickExits()
{
    for (auto it = starts_.begin(); it != starts_.end();) {
        const platform::Instance instance = it->first;
        if (platform::IsRunning(instance)) {
            ++it;
            continue;
        }
        const StartWithoutTerminal start = it->second;
        it = starts_.erase(it);
        const std::optional<int> status = platform::ExitStatus(instance);
        const auto ended = start.endSeen.value_or(std::chrono::steady_clock::now());
        if (!status || *status == 0 || ended - start.started > std::chrono::milliseconds(kAtOnceMs))
            continue;
        telling_ = true;
        platform::MessageBox(QuickExitText(start.program, start.emulator, *status), kIdleTitle,
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
        telling_ = false;
        it = starts_.begin(); // the box's loop may have changed them
    }
}

void OdwijaczWindow::CheckEnd()
{
    if (run_.Busy() || telling_)
        return;
    TellQuickExits();
    const bool ended = run_.CheckEnd([this] {
        for (platform::Instance instance : started_)
            if (platform::ModuleInUse(instance))
                return true;
        // Children that the programs left behind are ours now; they may still write.
        return children_.Live() != 0;
    });
    ++endChecksLooked;
    if (!ended)
        return;
    endCheck_.stop();
    quit_();
}

set::PackerRun OdwijaczWindow::RunPacker(const std::string& program, const std::string& params,
                                         const std::string& directory, bool)
{
    // The runs that do the command's work (arj: never on a top-level
    // dot-name), each in PRACA, which starts its program in the session's
    // directory; the first that fails ends them.
    const set::ArjSteps steps(program, params, directory);
    if (steps.failed())
        return {};
    return set::RunArjSteps(steps, set::EndedWithZero(), session_.ArchiveDir, [&](const set::PackerStep& step) {
        RunnerSession there = session_;
        there.ArchiveDir = step.directory;
        return RunPackerDialog(this, there, program, step.params);
    });
}

void OdwijaczWindow::ShowWork(const std::string& text, const platform::CountedWork& work)
{
    RunCountedDialog(this, text, work);
}

int OdwijaczWindow::Ask(const std::string& text, const std::string& caption, unsigned type)
{
    return platform::MessageBox(text, caption, type);
}

std::vector<platform::FolderUser> OdwijaczWindow::FolderUsers()
{
    return platform::ProcessesWorkingIn(use_);
}

std::vector<platform::FolderUser> OdwijaczWindow::StillWorking(const std::vector<platform::FolderUser>& known)
{
    return platform::StillWorkingIn(use_, known);
}

void OdwijaczWindow::ShowWaitingFor(const std::vector<platform::FolderUser>& users)
{
    waitingText_ = platform::FolderUsersText(users);
    const QString told = waitingText_.empty()
                             ? QString()
                             : QString::fromUtf8(kWaitingForLead) + ' ' + QString::fromStdString(waitingText_);
    setToolTip(told);
    setAccessibleDescription(told);
    update();
}

void OdwijaczWindow::closeEvent(QCloseEvent* event)
{
    // While PRACA or a message box is open the window takes no close.
    if (run_.Ending() || QApplication::activeModalWidget()) {
        event->ignore();
        return;
    }
    if (hasDescriptor_) {
        if (!run_.ConfirmQuit()) {
            event->ignore();
            return;
        }
        endCheck_.stop();
        if (!run_.Close()) {
            event->ignore();
            return;
        }
    }
    event->accept();
    quit_();
}

} // namespace runner
