/*
 * Finds a help document on disk and has it opened as a file URL, with a topic number as the
 * fragment. WinHelp checks that the file exists, builds the URL and passes it to OpenWithDesktop,
 * which uses the opener set by SetHelpOpener or else the desktop. Only the desktop's way goes
 * through DesktopUrl, which may write a forwarding page. A missing file and a failed opening each
 * end in a message box and false.
 */
#include "platform/qt/help.h"

#include "platform/core/conventions.h"
#include "platform/core/files.h"
#include "platform/qt/messagebox.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QSaveFile>
#include <QUrl>

#include <algorithm>
#include <cctype>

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
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(DesktopUrl(url))));
}

// A page that moves on to url at once.
QByteArray ForwardingPage(const QString& url)
{
    // The URL goes into quoted attributes, where a bare quote or "&" could break the markup. One
    // arg call fills both %1 places and does not look again at percent signs within the URL, such
    // as "%20".
    const QString escaped = url.toHtmlEscaped();
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"pl\"><head><meta charset=\"utf-8\">\n"
                          "<meta http-equiv=\"refresh\" content=\"0; url=%1\">\n<title>Pomoc</title></head>\n"
                          "<body><p><a href=\"%1\">Pomoc</a></p></body></html>\n")
        .arg(escaped)
        .toUtf8();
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

std::string DesktopUrl(const std::string& url)
{
    const QUrl target(QString::fromStdString(url));
    const std::string topic = target.fragment().toStdString();
    // The topic becomes part of a file name, so digits alone are let through: "#12" gives
    // pomoc-12.html, while a fragment with a slash or letters leaves the URL as it is.
    if (!target.isLocalFile() || topic.empty() ||
        !std::all_of(topic.begin(), topic.end(), [](unsigned char c) { return std::isdigit(c); }))
        return url;
    const QString folder = QString::fromStdString(JoinPath(CacheDirectory(), "sakwator"));
    const QString page = folder + "/pomoc-" + QString::fromStdString(topic) + ".html";
    QSaveFile file(page);
    // The order matters: the folder must be there before the file is opened in it. QSaveFile puts
    // the page in place only at commit, so a failed write leaves an earlier page for the topic
    // whole.
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) ||
        file.write(ForwardingPage(target.toString(QUrl::FullyEncoded))) < 0 || !file.commit())
        return url;
    return QUrl::fromLocalFile(page).toString().toStdString();
}

std::string HelpFilePath(const std::string& file)
{
    const std::string programDir = QCoreApplication::applicationDirPath().toStdString();
    const std::string beside = JoinPath(programDir, file);
    const std::string installed =
        QDir::cleanPath(QString::fromStdString(JoinPath(programDir + "/../share/sakwator", file))).toStdString();
    // When neither file exists the path beside the program is returned, and that is the one
    // WinHelp names in its message.
    return !IsFile(beside) && IsFile(installed) ? installed : beside;
}

bool WinHelp(const std::string& file, unsigned command, unsigned long data)
{
    // Answered before the file is looked for, so quitting brings up no message about a missing
    // document.
    if (command == HELP_QUIT)
        return true;
    const std::string path = HelpFilePath(file);
    if (!IsFile(path)) {
        ReportHelpFailure("Nie można znaleźć pliku pomocy " + path + ".");
        return false;
    }
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(path));
    // data counts for this command alone; others open the document at its start.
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
