/*
 * Finds a help file, turns it into a file URL and opens it with the opener that was set or, when
 * there is none, with the desktop; a missing file or a failed opening is told to the user in a
 * message box and returned as false.
 */
#include "platform/help.h"

#include "platform/conventions.h"
#include "platform/files.h"
#include "platform/messagebox.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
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

bool IsFile(const std::string& path)
{
    const int attributes = GetFileAttributes(path);
    return attributes >= 0 && !(attributes & kAttrDirectory);
}

void ReportHelpFailure(const std::string& text)
{
    MessageBox(text, "Pomoc", MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

// The copy beside the program wins; with neither there, that path is returned too, so the error
// message names it. A program in /usr/bin looks second in /usr/share/sakwator.
std::string HelpFilePath(const std::string& file)
{
    const std::string programDir = QCoreApplication::applicationDirPath().toStdString();
    const std::string beside = JoinPath(programDir, file);
    const std::string installed =
        QDir::cleanPath(QString::fromStdString(JoinPath(programDir + "/../share/sakwator", file)))
            .toStdString();
    return !IsFile(beside) && IsFile(installed) ? installed : beside;
}

bool WinHelp(const std::string& file, unsigned command, unsigned long data)
{
    if (command == HELP_QUIT)
        return true;
    const std::string path = HelpFilePath(file);
    if (!IsFile(path)) {
        ReportHelpFailure("Nie można znaleźć pliku pomocy " + path + ".");
        return false;
    }
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(path));
    // The context number becomes the URL's fragment, so data 12 ends it in #12.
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
