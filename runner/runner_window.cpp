#include "runner/runner_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>

#include "platform/messagebox.h"
#include "platform/packer_quirks.h"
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
    if (!outcome.stoppedBy.empty())
        text += " (" + platform::NamesThatStopPackingText(outcome.stoppedBy) + ")";
    else if (outcome.started && outcome.exitStatus)
        text += " (pakowarka zakończyła pracę z kodem " + std::to_string(*outcome.exitStatus) + ")";
    return text + ".\r\nRozpakowane pliki nie zostały skasowane:\r\nzostają w katalogu " +
           session.ArchiveDir + ".";
}

OdwijaczWindow::OdwijaczWindow(RunnerSession& session, bool hasDescriptor, const std::string& title,
                               std::function<void()> quit)
    : session_(session), hasDescriptor_(hasDescriptor), quit_(std::move(quit)), backup_(session)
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

void OdwijaczWindow::SetRun(RunMark* mark, RunRecord record)
{
    mark_ = mark;
    record_ = std::move(record);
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
    if (instance >= 32) {
        started_.push_back(instance);
        exitWatches_.push_back(std::make_unique<platform::ExitWatch>(instance, [this] {
            if (endCheck_.isActive())
                CheckEnd();
        }));
    } else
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
        if (platform::ModuleInUse(instance))
            return;
    // Children that the programs left behind are ours now; they may still write.
    if (children_.Live() != 0)
        return;
    endCheck_.stop();
    ending_ = true;
    RunnerProof proof;
    if (RepackAndProve(proof) && MayDeleteDespite(proof))
        DeleteAndEndTheRun();
    quit_();
}

PackerOutcome OdwijaczWindow::Repack()
{
    if (record_.unpacked)
        DateChangesAfterTheirCopies(session_.ArchiveDir, *record_.unpacked);
    // The mark lists the directory's set files as they are now: none goes into the archive.
    if (mark_)
        mark_->SetPhase(RunPhase::Running);
    backup_.Keep();
    return RunPackingDialog(this, session_, session_.PackerExe, session_.RepackParams);
}

RunnerProof OdwijaczWindow::Prove()
{
    return ProveBeforeDeletion(session_, record_.nonUpdated, UnpackerInPraca(this, session_));
}

bool OdwijaczWindow::RepackAndProve(RunnerProof& proof)
{
    const PackerOutcome outcome = Repack();
    if (!outcome.Succeeded()) {
        backup_.Restore();
        ReportKeptFiles(outcome);
        return false;
    }
    proof = Prove();
    if (!proof.result.Proven()) {
        backup_.Restore();
        platform::MessageBox(ProofFailedText(session_, proof.result), "Błąd",
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return false;
    }
    backup_.Drop();
    return true;
}

bool OdwijaczWindow::MayDeleteDespite(const RunnerProof& proof)
{
    if (proof.changedNeverChanging.empty())
        return true;
    asking_ = true;
    const int answer = platform::MessageBox(ChangedNeverChangingQuestion(proof.changedNeverChanging), kCaption,
                                            platform::MB_YESNO | platform::MB_ICONQUESTION |
                                                platform::MB_DEFBUTTON2);
    asking_ = false;
    return answer == platform::IDYES;
}

void OdwijaczWindow::DeleteAndEndTheRun()
{
    DeleteUnpackedFiles(session_.ArchiveDir, mark_ ? mark_->fileName() : std::string());
    if (mark_)
        mark_->Remove();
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
    RunnerProof proof;
    if (!RepackAndProve(proof) || !MayDeleteDespite(proof))
        return true;
    asking_ = true;
    int answer = platform::MessageBox(kDeleteQuestion, kCaption,
                                      platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
    asking_ = false;
    if (answer == platform::IDCANCEL) {
        ending_ = false;
        return false;
    }
    if (answer == platform::IDYES)
        DeleteAndEndTheRun();
    return true;
}

} // namespace runner
