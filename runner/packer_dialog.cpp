#include "runner/packer_dialog.h"

#include <QCloseEvent>
#include <QDialog>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QTimer>

#include <algorithm>

#include "platform/dialog_units.h"
#include "platform/window_placement.h"
#include "platform/builtin_packers.h"
#include "platform/exit_watch.h"
#include "platform/packer_output.h"
#include "platform/packer_quirks.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "runner/resources.h"
#include "runner/start_error.h"

namespace runner {

namespace {

constexpr int kPackerTimerMs = 100;
constexpr std::size_t kProgramCapacity = 80;

// PRACA: no buttons; Enter, Esc and Close do nothing. It ends by itself
// when the process it started has ended, whatever other processes of the
// same packer do.
class PackerDialog : public QDialog {
public:
    PackerDialog(QWidget* owner, platform::Instance instance)
        : QDialog(owner), instance_(instance), watch_(instance, [this] { EndWhenGone(); })
    {
        setObjectName("PRACA");
        setWindowTitle("Praca");
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint);
        setWindowIcon(RunnerIcon());
        const QFont font = platform::DialogFont("Helv", 10);
        setFont(font);
        const platform::DialogBaseUnits base = platform::BaseUnitsOf(font);
        auto units = [&](int x, int y, int w, int h) { return platform::MapDialogRect(x, y, w, h, base); };
        auto* text = new QLabel(QString::fromUtf8("Pakowarka pracuje... poczekaj chwilkę..."), this);
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // The text wraps inside its 65 units; a font wider than "Helv" gets
        // the height it needs.
        QRect textRect = units(29, 3, 65, 22);
        textRect.setHeight(std::max(textRect.height(), text->heightForWidth(textRect.width())));
        text->setGeometry(textRect);
        auto* icon = new QLabel(this);
        icon->setPixmap(RunnerIcon().pixmap(32, 32));
        icon->setGeometry(QRect(units(6, 4, 0, 0).topLeft(), QSize(32, 32)));
        QSize size = units(0, 0, 96, 27).size();
        size.setHeight(std::max(size.height(), textRect.bottom() + platform::DialogUnitsToPixelsY(3, base)));
        setFixedSize(size);
        QPoint origin = owner ? owner->geometry().topLeft() : QPoint();
        move(origin + units(30, 24, 0, 0).topLeft());
        platform::KeepOnScreen(*this);  // beside its owner, but on the screen

        // Polled only where the system cannot tell the end at once.
        connect(&timer_, &QTimer::timeout, this, [this] { EndWhenGone(); });
        if (!watch_.Watching())
            timer_.start(kPackerTimerMs);
    }

    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }

private:
    void EndWhenGone()
    {
        if (platform::IsRunning(instance_))
            return;
        timer_.stop();
        accept();
    }

    platform::Instance instance_;
    platform::ExitWatch watch_;
    QTimer timer_;
};

platform::Instance StartPacker(const RunnerSession& session, const std::string& file,
                               const std::string& params)
{
    return platform::ShellExecute(file, params, session.ArchiveDir, platform::SW_SHOWMINIMIZED);
}

// The program that the settings file names in place of file, which could not start.
std::string ConfiguredPacker(const RunnerSession& session, const std::string& file)
{
    const char* key = file == session.PackerExe ? "PlikPakowarki" : "PlikRozpakowarki";
    return platform::GetPrivateProfileString(PackerSectionName(session.PackerIndex), key, file, kProgramCapacity,
                                             "Sakwator.ini");
}

} // namespace

std::string PackerSectionName(int packerIndex)
{
    const platform::BuiltInPacker* packer = platform::BuiltInPackerNumber(packerIndex);
    return packer ? packer->section : std::string();
}

bool IsProfilePacker(const RunnerSession& session, const std::string& program)
{
    if (platform::ProgramFileToStart(program, session.ArchiveDir).empty())
        return true;  // nothing of it starts: the settings file's packer runs in its place
    for (const platform::BuiltInPacker& packer : platform::kBuiltInPackers) {
        const std::vector<std::string> known{
            packer.packer, packer.unpacker,
            platform::GetPrivateProfileString(packer.section, "PlikPakowarki", "", kProgramCapacity, "Sakwator.ini"),
            platform::GetPrivateProfileString(packer.section, "PlikRozpakowarki", "", kProgramCapacity,
                                              "Sakwator.ini")};
        for (const std::string& name : known)
            if (platform::StartsSameProgram(program, name, session.ArchiveDir))
                return true;
    }
    return false;
}

PackerOutcome RunPackerDialog(QWidget* owner, const RunnerSession& session, const std::string& file,
                              const std::string& params)
{
    platform::Instance instance = StartPacker(session, file, params);
    if (instance < 32 && !PackerSectionName(session.PackerIndex).empty())
        instance = StartPacker(session, ConfiguredPacker(session, file), params);
    if (instance < 32) {
        ShowStartError(kPackerStartLead, instance);
        return {};
    }
    PackerDialog dialog(owner, instance);
    dialog.exec();
    return {true, platform::ExitStatus(instance), platform::EndingSignal(instance),
            platform::LastOutputLines(instance, platform::kShownOutputLines)};
}

} // namespace runner
