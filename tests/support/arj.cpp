/*
 * Starts arj and other programs for the tests and reports how they ended. RunIn does the work for
 * the rest: ArjContents reads a listing through it, and StartWaitingArj uses it to prepare an
 * archive whose unpacking then stops at a question.
 */
#include "support/arj.h"

#include "support/wait.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace sktest {

bool HaveArj()
{
    return !QStandardPaths::findExecutable("arj").isEmpty();
}

// Gives -1 for a program that did not start, ran too long or crashed, so callers cannot tell these
// apart. output is written only when the program ended by itself.
int RunIn(const std::string& dir, const std::string& program, const std::vector<std::string>& args, std::string* output,
          int timeoutMs)
{
    QProcess process;
    process.setWorkingDirectory(QString::fromStdString(dir));
    // With no input to read, a program that asks something meets the end of input instead of
    // waiting for the keyboard.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::MergedChannels);
    QStringList list;
    for (const std::string& a : args)
        list << QString::fromStdString(a);
    process.start(QString::fromStdString(program), list);
    if (!process.waitForStarted(5000))
        return -1;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(2000);
        return -1;
    }
    if (output)
        *output = process.readAll().toStdString();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Splits at white space only and knows no quotes, so a name with a blank becomes two arguments.
std::vector<std::string> SplitParams(const std::string& params)
{
    std::vector<std::string> args;
    std::istringstream in(params);
    for (std::string arg; in >> arg;)
        args.push_back(arg);
    return args;
}

// Takes the names from lines such as "001) prog" and sorts them. A failed listing gives an empty
// result, just like an archive without entries.
std::vector<std::string> ArjContents(const std::string& archive)
{
    std::string listing;
    if (RunIn(".", "arj", {"v", archive}, &listing) != 0)
        return {};
    std::vector<std::string> names;
    static const QRegularExpression entry("^\\d{3}\\) (.*)$", QRegularExpression::MultilineOption);
    auto it = entry.globalMatch(QString::fromStdString(listing));
    while (it.hasNext())
        names.push_back(it.next().captured(1).toStdString());
    std::sort(names.begin(), names.end());
    return names;
}

std::unique_ptr<HeldProcess> StartWaitingArj(const std::string& dir)
{
    const std::string arj = QStandardPaths::findExecutable("arj").toStdString();
    if (arj.empty())
        return nullptr;
    std::ofstream(dir + "/answer.txt") << "yes\n";
    if (RunIn(dir, arj, {"a", "QUESTION", "answer.txt"}) != 0)
        return nullptr;
    // Extracting over the file asks whether to overwrite it.
    auto held = std::make_unique<HeldProcess>(arj, std::vector<std::string>{"e", "QUESTION.arj"}, dir);
    // Waits until the process really runs arj's image; if that takes over ten seconds, the caller
    // gets nullptr.
    if (!WaitUntil([&] { return held->RunsImage(arj); }, 10000))
        return nullptr;
    return held;
}

} // namespace sktest
