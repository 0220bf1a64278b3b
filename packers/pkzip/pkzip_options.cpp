/*
 * Turns pkzip's command line into an Options value. The shared parser passes switches to
 * ApplySwitch, which writes straight into the Options that ParseArguments returns. The command
 * letters go through a CommandChoice instead, so its value is read only after parsing. Words that
 * are not switches come back as the archive name and the rest, which become patterns or lists.
 * ArchivePath is a separate step that ParseArguments does not take.
 */
#include "packers/pkzip/pkzip_options.h"

#include "packers/common/command_line.h"
#include "packers/common/report.h"

#include <cctype>

namespace pkzip {

const char* const kUsage = "Użycie: pkzip [przełączniki] archiwum [pliki | @lista]...\n"
                           "  -a  dodaj pliki (domyślnie)    -u  uaktualnij: nowe i nowsze pliki\n"
                           "  -f  odśwież tylko pliki, które już są w archiwum\n"
                           "  -e0 -es -ef -en -ex  bez kompresji, bardzo szybka, szybka, normalna, najlepsza\n"
                           "  -r  z podkatalogami            -p -P  zapisz ścieżki\n"
                           "  -J<hrs> -w<hs>  także pliki ukryte, systemowe i tylko do odczytu\n"
                           "  -xWZORZEC  -x@lista  pomiń pliki\n"
                           "  -cp437  nazwy z DOS-u w stronie kodowej 437 (domyślnie 852, polski DOS)\n"
                           "  --postep  wiersze postępu dla programu, który je pokazuje\n";

namespace {

using packers::OnlyLettersOf;

// Takes the letter after -e in either case; -1 marks an unknown one, because 0 is a real level.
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

// "@lista" gives the list file "lista"; a lone "@" names no file and stays a pattern.
ListArgument ListArgumentOf(const std::string& text)
{
    if (text.size() > 1 && text[0] == '@')
        return {text.substr(1), true};
    return {text, false};
}

// One switch into options; false when pkzip does not know it.
bool ApplySwitch(const std::string& arg, const std::string& rest, Options& o, packers::CommandChoice<Command>& command)
{
    switch (packers::SwitchLetter(arg)) {
    case 'a': return command.Take(Command::Add, rest);
    case 'u': return command.Take(Command::Update, rest);
    case 'f': return command.Take(Command::Freshen, rest);
    case 'r': o.recurse = true; return rest.empty();
    case 'p': o.storePaths = true; return rest.empty();
    case 'e':
        if (rest.size() != 1 || LevelOf(rest[0]) < 0)
            return false;
        o.level = LevelOf(rest[0]);
        return true;
    case 'j':
    case 'w':
        if (!OnlyLettersOf(rest, packers::SwitchLetter(arg) == 'j' ? "hrs" : "hs"))
            return false;
        // Only h changes an option; r and s pass the check above and have no further effect.
        if (rest.find_first_of("hH") != std::string::npos)
            o.hiddenFiles = true;
        return true;
    case 'c':
        if (!packers::IsCp437Switch(arg))
            return false;
        o.codePage = packers::DosCodePage::Cp437;
        return true;
    case 'x':
        if (rest.empty() || rest == "@")
            return false;
        // Repeated -x switches add up, while a repeated -e replaces the level.
        o.excludes.push_back(ListArgumentOf(rest));
        return true;
    case '-': // --postep
        o.progress = rest == std::string_view(packers::kProgressSwitch).substr(2);
        return o.progress;
    default: return false;
    }
}

} // namespace

ParseResult ParseArguments(const std::vector<std::string>& args)
{
    ParseResult result;
    Options& o = result.options;
    packers::CommandChoice<Command> command(Command::Add);
    packers::CommandLineWords words;
    result.error = packers::ParseCommandLine(
        args, [&](const std::string& arg, const std::string& rest) { return ApplySwitch(arg, rest, o, command); },
        command, "-a, -u, -f", words);
    o.command = command.value();
    // The options are filled in even when error is set, so a caller must look at error first.
    o.archive = words.archive;
    for (const std::string& word : words.rest)
        o.includes.push_back(ListArgumentOf(word));
    return result;
}

std::string ArchivePath(const std::string& name)
{
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    // A dot before the last slash belongs to a folder: "dane.v1/kopia" has its dot at 4 and its
    // slash at 7, so it becomes "dane.v1/kopia.zip". A dot that begins or ends the file name
    // counts as an extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return name + ".zip";
    return name;
}

} // namespace pkzip
