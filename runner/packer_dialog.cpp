/*
 * Runs a packer, or a piece of counted work, behind a modal window that shows its progress, and
 * reports how it ended. RunPackerDialog plans the progress, starts the program, tries a second
 * program when a built-in packer's start gives an error, and hands the running instance to a
 * PackerDialog; RunCountedDialog hands it the work instead. WaitProgress feeds its readings to
 * Show, while ExitWatch or the timer leads to EndWhenGone, which closes the window. The exit
 * status, signal and last output lines are read from the instance once the window has closed.
 */
#include "runner/packer_dialog.h"

#include <QCloseEvent>
#include <QDialog>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <memory>

#include "platform/qt/dialog_units.h"
#include "platform/qt/window_placement.h"
#include "set/builtin_packers.h"
#include "platform/qt/exit_watch.h"
#include "platform/core/packer_output.h"
#include "set/packer_progress.h"
#include "set/packer_quirks.h"
#include "platform/core/process.h"
#include "platform/core/profile.h"
#include "platform/qt/wait_progress.h"
#include "runner/messages.h"
#include "runner/resources.h"
#include "runner/start_error.h"

namespace runner {

namespace {

// Period of the fallback poll: where it is used, the window may outlast the packer by about a
// tenth of a second.
constexpr int kPackerTimerMs = 100;
// A program file read from the settings file, with its terminating zero.
constexpr std::size_t kProgramCapacity = set::kProgramFileCapacity + 1;

// PRACA: Enter, Esc and Close do nothing. It ends by itself when the
// process it started has ended, whatever other processes of the same packer
// do; "Przerwij" stops that process, or the work, and it ends with it.
class PackerDialog : public QDialog {
public:
    // The wait for the packer started as instance.
    PackerDialog(QWidget* owner, platform::Instance instance, set::ProgressPlan plan)
        : QDialog(owner), instance_(instance)
    {
        // Build comes first in both constructors: Show writes to the bar and labels, which are
        // null until then.
        Build(owner, kPackerWorksText);
        // Read before the lambda below moves plan away.
        const platform::ProgressReading atStart = set::PackerProgressAtStart(plan);
        progress_ = std::make_unique<platform::WaitProgress>(
            instance, [instance, plan = std::move(plan)] { return set::ReadPackerProgress(instance, plan); },
            [this](const platform::ProgressShown& shown) { Show(shown); });
        // EndWhenGone asks again whether the instance still runs, so a call that comes too early
        // changes nothing.
        watch_ = std::make_unique<platform::ExitWatch>(instance, [this] { EndWhenGone(); });
        // Polled only where the system cannot tell the end at once.
        connect(&timer_, &QTimer::timeout, this, [this] { EndWhenGone(); });
        if (!watch_->Watching())
            timer_.start(kPackerTimerMs);
        progress_->Start(atStart);
    }

    // The wait for work; Run shows it only when the work takes longer than a moment.
    PackerDialog(QWidget* owner, const std::string& text, const platform::CountedWork& work) : QDialog(owner)
    {
        Build(owner, text);
        progress_ = std::make_unique<platform::WaitProgress>(
            work, [this](const platform::ProgressShown& shown) { Show(shown); },
            [this] {
                progress_->Finish(true);
                // This has to be accept: reject is overridden to do nothing and would leave the
                // window open.
                accept();
            });
        progress_->Start();
    }

    void Run()
    {
        // instance_ is 0 only for counted work, as RunPackerDialog builds no dialog for a value
        // below 32. A packer therefore goes straight to exec, while work that ends in time is
        // finished here and its window never appears.
        if (!instance_ && progress_->EndsWithin(platform::kQuickWork)) {
            progress_->Finish(true);
            return;
        }
        exec();
    }

    bool Stopped() const { return progress_->Stopped(); }
    // QDialog turns Esc into a call of reject; with an empty body the window stays until accept is
    // called.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }

private:
    // The resource's text and icon, and below them the bar, the file at
    // hand, the time and "Przerwij".
    void Build(QWidget* owner, const std::string& textOfWait)
    {
        setObjectName("PRACA");
        setWindowTitle(QString::fromUtf8(kWorkTitle));
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
        setWindowIcon(RunnerIcon());
        const QFont font = platform::DialogFont("Helv", 10);
        setFont(font);
        // The layout is given in dialog units, which follow the font, so a larger font widens and
        // heightens all the places below in step.
        const platform::DialogBaseUnits base = platform::BaseUnitsOf(font);
        auto units = [&](int x, int y, int w, int h) { return platform::MapDialogRect(x, y, w, h, base); };
        text_ = new QLabel(QString::fromStdString(textOfWait), this);
        text_->setWordWrap(true);
        text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // The text wraps inside its 65 units; a font wider than "Helv" gets
        // the height it needs.
        QRect textRect = units(29, 3, 65, 22);
        // The label inherits the font set on the dialog above and already wraps, so heightForWidth
        // measures the text as it will be drawn. Setting the font later would give a wrong height.
        textRect.setHeight(std::max(textRect.height(), text_->heightForWidth(textRect.width())));
        text_->setGeometry(textRect);
        auto* icon = new QLabel(this);
        icon->setPixmap(RunnerIcon().pixmap(32, 32));
        icon->setGeometry(QRect(units(6, 4, 0, 0).topLeft(), QSize(32, 32)));
        // Below what the resource holds.
        const int top = std::max(units(0, 0, 0, 27).height(),
                                 textRect.bottom() + platform::DialogUnitsToPixelsY(3, base));
        auto below = [&](int x, int y, int w, int h) { return units(x, y, w, h).translated(0, top); };
        bar_ = new QProgressBar(this);
        bar_->setRange(0, 100);
        bar_->setAccessibleName(QString::fromUtf8(kProgressName));
        bar_->setGeometry(below(6, 0, 84, 8));
        file_ = new QLabel(this);
        // File names are shown letter by letter; left to guess, the label could take one with
        // angle brackets for rich text.
        file_->setTextFormat(Qt::PlainText);
        file_->setAccessibleName(QString::fromUtf8(kFileName));
        file_->setGeometry(below(6, 10, 84, 8));
        time_ = new QLabel(this);
        time_->setTextFormat(Qt::PlainText);
        time_->setWordWrap(true);
        time_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        time_->setAccessibleName(QString::fromUtf8(kTimeName));
        time_->setGeometry(below(6, 19, 84, 16));
        stop_ = new QPushButton(QString::fromUtf8(kStopCaption), this);
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
        // this one and stop the packer.
        stop_->setAutoDefault(false);
        stop_->setAccessibleDescription(QString::fromUtf8(kStopDescription));
        QRect stopRect = below(28, 37, 40, 14);
        stopRect.setHeight(std::max(stopRect.height(), stop_->sizeHint().height()));
        stop_->setGeometry(stopRect);
        connect(stop_, &QPushButton::clicked, this, [this] { Stop(); });
        QSize size = units(0, 0, 96, 0).size();
        // The height is taken from the button's final place, so a taller text or button enlarges
        // the window instead of being cut off.
        size.setHeight(stopRect.bottom() + platform::DialogUnitsToPixelsY(4, base));
        setFixedSize(size);
        // Without an owner the offset is counted from the point 0, 0.
        QPoint origin = owner ? owner->geometry().topLeft() : QPoint();
        move(origin + units(30, 24, 0, 0).topLeft());
        platform::KeepOnScreen(*this); // beside its owner, but on the screen
    }

    void Show(const platform::ProgressShown& shown)
    {
        // A negative percent means that the share done is not known; a range of 0 to 0 turns the
        // bar into a busy indicator.
        if (shown.percent < 0) {
            bar_->setRange(0, 0);
        } else {
            // Set again each time, since an earlier reading may have left the busy range, in which
            // no value shows.
            bar_->setRange(0, 100);
            bar_->setValue(shown.percent);
        }
        const QString file = QString::fromStdString(shown.file);
        // Cut in the middle, so that both the start of the path and the file name's end stay
        // readable; the tooltip keeps the whole.
        file_->setText(file_->fontMetrics().elidedText(file, Qt::ElideMiddle, file_->width()));
        file_->setToolTip(file);
        time_->setText(QString::fromStdString(shown.time));
    }

    void Stop()
    {
        // This does not close the window: it stays, with the stopping text, until EndWhenGone or
        // the work's own end calls accept. The button is disabled so that a second click cannot
        // ask again.
        progress_->Stop();
        text_->setText(QString::fromUtf8(kStoppingText));
        stop_->setEnabled(false);
    }

    void EndWhenGone()
    {
        if (platform::IsRunning(instance_))
            return;
        // Stopped before the end is handled, so that no later tick finishes the progress twice.
        // Harmless when the timer was never started.
        timer_.stop();
        // Only exit status 0 finishes the progress as a success.
        progress_->Finish(platform::ExitStatus(instance_) == 0);
        accept();
    }

    // Stays 0 for counted work, which has no process to watch; Run tells the two uses apart by it.
    platform::Instance instance_ = 0;
    std::unique_ptr<platform::WaitProgress> progress_;
    std::unique_ptr<platform::ExitWatch> watch_;
    QTimer timer_;
    QLabel* text_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QLabel* file_ = nullptr;
    QLabel* time_ = nullptr;
    QPushButton* stop_ = nullptr;
};

// Starts file with what plan gives of params.
platform::Instance StartPacker(const RunnerSession& session, const std::string& file, const std::string& params,
                               set::ProgressPlan& plan)
{
    // Fills the caller's plan, replacing that of an earlier failed start, so the plan belongs to
    // the program tried last. The program gets plan.params, not params, because the progress is
    // read by what the plan arranged.
    plan = set::PlanProgress(file, params, session.ArchiveDir);
    return platform::ShellExecute(file, plan.params, session.ArchiveDir, platform::SW_SHOWMINIMIZED);
}

// The program that the settings file names in place of file, which could not start.
std::string ConfiguredPacker(const RunnerSession& session, const std::string& file)
{
    // Any file other than the session's packer is taken for the unpacker.
    const char* key = file == session.PackerExe ? set::kPackerFileKey : set::kUnpackerFileKey;
    // file is also the default, so without an entry in the settings file the same program is tried
    // once more.
    return platform::GetPrivateProfileString(set::PackerName(session.PackerIndex), key, file, kProgramCapacity,
                                             set::kSettingsFile);
}

} // namespace

bool IsProfilePacker(const RunnerSession& session, const std::string& program)
{
    if (platform::ProgramFileToStart(program, session.ArchiveDir).empty())
        return true; // nothing of it starts: the settings file's packer runs in its place
    // All the built-in packers' sections are searched, not just that of the session's packer.
    for (const set::BuiltInPacker& packer : set::kBuiltInPackers) {
        const std::vector<std::string> known{packer.packer, packer.unpacker,
                                             platform::GetPrivateProfileString(packer.section, set::kPackerFileKey, "",
                                                                               kProgramCapacity, set::kSettingsFile),
                                             platform::GetPrivateProfileString(packer.section, set::kUnpackerFileKey,
                                                                               "", kProgramCapacity,
                                                                               set::kSettingsFile)};
        for (const std::string& name : known)
            if (platform::StartsSameProgram(program, name, session.ArchiveDir))
                return true;
    }
    return false;
}

set::PackerRun RunPackerDialog(QWidget* owner, const RunnerSession& session, const std::string& file,
                               const std::string& params)
{
    set::ProgressPlan plan;
    platform::Instance instance = StartPacker(session, file, params, plan);
    // Values below 32 are start errors: 31 fails, 32 counts as started. The second program is
    // tried only when the session's packer is a built-in one.
    if (instance < 32 && set::BuiltInPackerNumber(session.PackerIndex))
        instance = StartPacker(session, ConfiguredPacker(session, file), params, plan);
    // Covers both tries; the error shown is that of the last one.
    if (instance < 32) {
        ShowStartError(kPackerStartLead, instance);
        set::PackerRun notStarted;
        notStarted.startError = static_cast<unsigned>(instance);
        return notStarted;
    }
    PackerDialog dialog(owner, instance, std::move(plan));
    dialog.Run();
    // Read after Run, which returns only when the instance has ended, so the status and the last
    // lines are final.
    return {true, platform::ExitStatus(instance), platform::EndingSignal(instance),
            platform::LastOutputLines(instance, platform::kShownOutputLines), dialog.Stopped()};
}

void RunCountedDialog(QWidget* owner, const std::string& text, const platform::CountedWork& work)
{
    // The temporary dialog lives until Run returns, so the work and its text need to last no
    // longer than this call.
    PackerDialog(owner, text, work).Run();
}

} // namespace runner
