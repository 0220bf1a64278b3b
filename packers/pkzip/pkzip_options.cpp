#include "packers/pkzip/pkzip_options.h"

#include <cctype>
#include <cstring>

namespace pkzip {

const char* const kUsage =
    "Użycie: pkzip [przełączniki] archiwum [pliki | @lista]...\n"
    "  -a  dodaj pliki (domyślnie)    -u  uaktualnij: nowe i nowsze pliki\n"
    "  -f  odśwież tylko pliki, które już są w archiwum\n"
    "  -e0 -es -ef -en -ex  bez kompresji, bardzo szybka, szybka, normalna, najlepsza\n"
    "  -r  z podkatalogami            -p -P  zapisz ścieżki\n"
    "  -J<hrs> -w<hs>  także pliki ukryte, systemowe i tylko do odczytu\n"
    "  -xWZORZEC  -x@lista  pomiń pliki\n";

namespace {

bool OnlyLettersOf(const std::string& text, const char* allowed)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (!std::strchr(allowed, std::tolower(static_cast<unsigned char>(c))))
            return false;
    return true;
}

int LevelOf(char c)
{
    switch (std::tolower(static_cast<unsigned char>(c))) {
    case '0': return 0;
    case 's': return 1;
    case 'f': return 3;
    case 'n': return 6;
    case 'x': return 9;
    default: return -1;
    }
}

ListArgument ListArgumentOf(const std::string& text)
{
    if (text.size() > 1 && text[0] == '@')
        return {text.substr(1), true};
    return {text, false};
}

// One switch into options; false when pkzip does not know it.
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
    case 'a': return command(Command::Add);
    case 'u': return command(Command::Update);
    case 'f': return command(Command::Freshen);
    case 'r': o.recurse = true; return rest.empty();
    case 'p': o.storePaths = true; return rest.empty();
    case 'e':
        if (rest.size() != 1 || LevelOf(rest[0]) < 0)
            return false;
        o.level = LevelOf(rest[0]);
        return true;
    case 'j':
        if (!OnlyLettersOf(rest, "hrs"))
            return false;
        if (rest.find_first_of("hH") != std::string::npos)
            o.hiddenFiles = true;
        return true;
    case 'w':
        if (!OnlyLettersOf(rest, "hs"))
            return false;
        if (rest.find_first_of("hH") != std::string::npos)
            o.hiddenFiles = true;
        return true;
    case 'x':
        if (rest.empty() || rest == "@")
            return false;
        o.excludes.push_back(ListArgumentOf(rest));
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
        if (arg.size() >= 2 && arg[0] == '-') {
            if (!ApplySwitch(arg, o, commandSeen, commandClash)) {
                result.error = "Nieznany przełącznik: " + arg;
                return result;
            }
        } else if (arg == "-") {
            result.error = "Nieznany przełącznik: -";
            return result;
        } else if (o.archive.empty()) {
            o.archive = arg;
        } else {
            o.includes.push_back(ListArgumentOf(arg));
        }
    }
    if (commandClash)
        result.error = "Podaj tylko jedno z poleceń -a, -u, -f.";
    else if (o.archive.empty())
        result.error = "Nie podano nazwy archiwum.";
    return result;
}

std::string ArchivePath(const std::string& name)
{
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return name + ".zip";
    return name;
}

} // namespace pkzip
