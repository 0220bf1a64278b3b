#include "platform/help.h"

#include "platform/conventions.h"
#include "platform/files.h"
#include "platform/messagebox.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>

namespace platform {

namespace {

HelpOpener& Opener()
{
    static HelpOpener opener;
    return opener;
}

bool OpenWithDesktop(const std::string& url)
{
    if (Opener())
        return Opener()(url);
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

void ReportHelpFailure(const std::string& text)
{
    MessageBox(text, "Pomoc", MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

std::string HelpFilePath(const std::string& file)
{
    return JoinPath(QCoreApplication::applicationDirPath().toStdString(), file);
}

bool WinHelp(const std::string& file, unsigned command, unsigned long data)
{
    if (command == HELP_QUIT)
        return true;
    const std::string path = HelpFilePath(file);
    const int attributes = GetFileAttributes(path);
    if (attributes < 0 || (attributes & kAttrDirectory)) {
        ReportHelpFailure("Nie można znaleźć pliku pomocy " + path + ".");
        return false;
    }
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(path));
    if (command == HELP_CONTEXT)
        url.setFragment(QString::number(data));
    if (!OpenWithDesktop(url.toString().toStdString())) {
        ReportHelpFailure("Nie można otworzyć pliku pomocy " + path + ".");
        return false;
    }
    return true;
}

void SetHelpOpener(HelpOpener opener)
{
    Opener() = std::move(opener);
}

} // namespace platform
