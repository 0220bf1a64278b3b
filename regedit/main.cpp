// sakwator-regedit: imports a registry script's file types into the user's
// desktop, as REGEDIT imports them into the registry.
//
//   sakwator-regedit [/s] SCRIPT
//
// Exit status: 0 the types are registered; 1 the script holds lines that
// are not understood or name what the desktop cannot take (each told on
// standard error; nothing is changed);
// 2 no script, an unreadable one, or one that does not begin with
// "REGEDIT"; 3 the desktop's files or tools failed (the types registered
// before stay as they were).
#include "regedit/desktop_files.h"
#include "regedit/registry_script.h"
#include "platform/core/conventions.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

enum ExitStatus { kDone = 0, kNotUnderstood = 1, kNoScript = 2, kDesktopFailed = 3 };

bool IsSilentSwitch(const std::string& arg)
{
    return arg == "/s" || arg == "/S";
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool silent = !args.empty() && IsSilentSwitch(args.front());
    if (silent)
        args.erase(args.begin());
    if (args.size() != 1) {
        std::cerr << "Użycie: sakwator-regedit [/s] PLIK.reg\n";
        return kNoScript;
    }
    const std::string& file = args.front();
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        std::cerr << "Nie można odczytać pliku " << file << "\n";
        return kNoScript;
    }
    const regedit::RegistryScript script = regedit::ReadRegistryScript(text.str());
    if (!script.isScript) {
        std::cerr << file << ": to nie jest plik rejestru (brak wiersza REGEDIT)\n";
        return kNoScript;
    }
    if (!script.problems.empty()) {
        for (const regedit::ScriptProblem& problem : script.problems)
            std::cerr << file << ":" << problem.line << ": " << problem.reason << ": " << problem.text << "\n";
        return kNotUnderstood;
    }
    if (!regedit::RegisterTypes(script.types, platform::UserDataHome(), std::cerr))
        return kDesktopFailed;
    if (!silent)
        std::cout << "Zarejestrowano typy plików z " << file << "\n";
    return kDone;
}
