#include "packers/pkunzip/pkunzip_options.h"

#include <cctype>
#include <cstring>

namespace pkunzip {

const char* const kUsage =
    "Użycie: pkunzip [przełączniki] archiwum [pliki]...\n"
    "  -e  rozpakuj do bieżącego katalogu (domyślnie)\n"
    "  -t  sprawdź archiwum         -v  pokaż zawartość\n"
    "  -d  odtwórz katalogi         -o  zastępuj pliki bez pytania\n"
    "  -J<hrs>  także pliki ukryte, systemowe i tylko do odczytu\n";

namespace {

bool ApplySwitch(const std::string& arg, Options& o, bool& commandSeen, bool& commandClash)
{
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(arg[1])));
    const std::string rest = arg.substr(2);
    auto command = [&](Command c) {
        if (commandSeen && o.command != c)
            commandClash = true;
        commandSeen = true;
        o.command = c;
        return rest.empty();
    };
    switch (letter) {
    case 'e': return command(Command::Extract);
    case 't': return command(Command::Test);
    case 'v': return command(Command::View);
    case 'd': o.restoreFolders = true; return rest.empty();
    case 'o': o.overwrite = true; return rest.empty();
    case 'j':
        if (rest.empty())
            return false;
        for (char c : rest)
            if (!std::strchr("hrs", std::tolower(static_cast<unsigned char>(c))))
                return false;
        return true;
    default: return false;
    }
}

} // namespace

ParseResult ParseArguments(const std::vector<std::string>& args)
{
    ParseResult result;
    Options& o = result.options;
    bool commandSeen = false, commandClash = false;
    for (const std::string& arg : args) {
        if (!arg.empty() && arg[0] == '-') {
            if (arg.size() < 2 || !ApplySwitch(arg, o, commandSeen, commandClash)) {
                result.error = "Nieznany przełącznik: " + arg;
                return result;
            }
        } else if (o.archive.empty()) {
            o.archive = arg;
        } else {
            o.patterns.push_back(arg);
        }
    }
    if (commandClash)
        result.error = "Podaj tylko jedno z poleceń -e, -t, -v.";
    else if (o.archive.empty())
        result.error = "Nie podano nazwy archiwum.";
    return result;
}

} // namespace pkunzip
