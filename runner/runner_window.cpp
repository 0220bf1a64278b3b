#include "runner/runner_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>

#include "platform/messagebox.h"
#include "runner/deletion.h"
#include "runner/repack.h"
#include "runner/resources.h"
#include "runner/start_error.h"

namespace runner {

namespace {

constexpr const char* kCaption = "Odwijacz";
constexpr const char* kQuitQuestion =
    "Czy na pewno chcesz zakończyć\r\npracę programu Odwijacz ?\r\nUwaga !   Nie wszystkie\r\n"
    "pliki archiwum zostały zamknięte";
constexpr const char* kDeleteQuestion = "Czy chcesz skasować rozpakowne pliki\r\nz archiwum Odwijacz ?";

// Text drawn with its top left corner at (x, y), as TextOut places it.
void TextAt(QPainter& painter, int x, int y, const char* text)
{
    painter.drawText(QPoint(x, y + painter.fontMetrics().ascent()), QString::fromUtf8(text));
}

} // namespace

std::string KeptFilesText(const RunnerSession& session, const PackerOutcome& outcome)
{
    std::string text = "Archiwum " + session.ArchiveName + " nie zostało uaktualnione";
    if (outcome.started && outcome.exitStatus)
        text += " (pakowarka zakończyła pracę z kodem " + std::to_string(*outcome.exitStatus) + ")";
    return text + ".\r\nRozpakowane pliki nie zostały skasowane:\r\nzostają w katalogu " +
           session.ArchiveDir + ".";
}

OdwijaczWindow::OdwijaczWindow(RunnerSession& session, bool hasDescriptor, const std::string& title,
                               std::function<void()> quit)
    : session_(session), hasDescriptor_(hasDescriptor), quit_(std::move(quit))
{
    setObjectName("Odwijacz");
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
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
    TextAt(painter, 68, 11, "Odwijacz 2.0");
    TextAt(painter, 58, 34, "Uruchamia programy");
    TextAt(painter, 64, 50, "z archiwów Sakwator");
}

bool OdwijaczWindow::RunProgram(const std::string& program)
{
    const bool fromOtherRunner = platform::InSendMessage();
    if (ending_ && fromOtherRunner)
        return false;
    platform::Instance instance = platform::ShellExecute(program, "", session_.ArchiveDir, platform::SW_SHOW);
    if (instance >= 32)
        started_.push_back(instance);
    else
        ShowStartError(kProgramStartLead + program, instance);
    if (!fromOtherRunner)
        endCheck_.start(kEndCheckMs);
    return true;
}

void OdwijaczWindow::CheckEnd()
{
    if (asking_ || ending_)
        return;
    for (platform::Instance instance : started_)
        if (platform::GetModuleUsage(instance) != 0)
            return;
    endCheck_.stop();
    ending_ = true;
    PackerOutcome outcome = Repack();
    if (outcome.Succeeded())
        DeleteUnpackedFiles(session_.ArchiveDir);
    else
        ReportKeptFiles(outcome);
    quit_();
}

PackerOutcome OdwijaczWindow::Repack()
{
    PatternFileStandIn patterns(session_);
    return RunPackerDialog(this, session_, session_.PackerExe, session_.RepackParams);
}

void OdwijaczWindow::ReportKeptFiles(const PackerOutcome& outcome)
{
    platform::MessageBox(KeptFilesText(session_, outcome), kCaption,
                         platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

void OdwijaczWindow::closeEvent(QCloseEvent* event)
{
    // While PRACA or a message box is open the window takes no close.
    if (ending_ || QApplication::activeModalWidget()) {
        event->ignore();
        return;
    }
    if (hasDescriptor_) {
        asking_ = true;
        int answer = platform::MessageBox(kQuitQuestion, kCaption,
                                          platform::MB_YESNO | platform::MB_ICONQUESTION |
                                              platform::MB_DEFBUTTON2);
        asking_ = false;
        if (answer != platform::IDYES || !RunClosingSequence()) {
            event->ignore();
            return;
        }
    }
    event->accept();
    quit_();
}

bool OdwijaczWindow::RunClosingSequence()
{
    endCheck_.stop();
    ending_ = true;
    PackerOutcome outcome = Repack();
    if (!outcome.Succeeded()) {
        ReportKeptFiles(outcome);
        return true;
    }
    asking_ = true;
    int answer = platform::MessageBox(kDeleteQuestion, kCaption,
                                      platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
    asking_ = false;
    if (answer == platform::IDCANCEL) {
        ending_ = false;
        return false;
    }
    if (answer == platform::IDYES)
        DeleteUnpackedFiles(session_.ArchiveDir);
    return true;
}

} // namespace runner
