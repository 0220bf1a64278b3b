/*
 * Turns the command line into a ParseResult. ParseArguments lends ApplySwitch to the shared
 * parser; flags go straight into the options, while the command passes through a CommandChoice and
 * is copied out once parsing is over. On an error the options may be half filled, so the error has
 * to be checked first.
 */
#include "packers/pkunzip/pkunzip_options.h"

#include "packers/common/command_line.h"
#include "packers/common/report.h"

namespace pkunzip {

const char* const kUsage = "Użycie: pkunzip [przełączniki] archiwum [pliki]...\n"
                           "  -e  rozpakuj do bieżącego katalogu (domyślnie)\n"
                           "  -t  sprawdź archiwum         -v  pokaż zawartość\n"
                           "  -d  odtwórz katalogi         -o  zastępuj pliki bez pytania\n"
                           "  -J<hrs>  także pliki ukryte, systemowe i tylko do odczytu\n"
                           "  -cp437   nazwy z DOS-u w stronie kodowej 437 (domyślnie 852, polski DOS)\n"
                           "  --postep  wiersze postępu dla programu, który je pokazuje\n"
                           "  --porownaj  porównaj pozycje z plikami na ich miejscu, nic nie zapisuj;\n"
                           "              @lista wśród wzorców podaje pliki, które muszą się zgadzać\n";

namespace {

bool ApplySwitch(const std::string& arg, const std::string& rest, Options& o, packers::CommandChoice<Command>& command)
{
    switch (packers::SwitchLetter(arg)) {
    case 'e': return command.Take(Command::Extract, rest);
    case 't': return command.Take(Command::Test, rest);
    case 'v': return command.Take(Command::View, rest);
    // The flag is set before the rest is checked: -dx sets it too, but the rest x makes the result
    // false.
    case 'd': o.restoreFolders = true; return rest.empty();
    case 'o': o.overwrite = true; return rest.empty();
    // The letters are checked but set no option, since such files are restored like any other.
    case 'j': return packers::OnlyLettersOf(rest, "hrs");
    case 'c':
        if (!packers::IsCp437Switch(arg))
            return false;
        o.codePage = packers::DosCodePage::Cp437;
        return true;
    case '-': // --postep, --porownaj
        // The rest begins after both dashes, so --porownaj arrives as porownaj; the assignment
        // also yields the true that is returned.
        if (rest == std::string_view(kCompareSwitch).substr(2))
            return o.compare = true;
        if (rest == std::string_view(packers::kProgressSwitch).substr(2))
            return o.progress = true;
        return false;
    default: return false;
    }
}

} // namespace

ParseResult ParseArguments(const std::vector<std::string>& args)
{
    ParseResult result;
    Options& o = result.options;
    packers::CommandChoice<Command> command(Command::Extract);
    packers::CommandLineWords words;
    result.error = packers::ParseCommandLine(
        args, [&](const std::string& arg, const std::string& rest) { return ApplySwitch(arg, rest, o, command); },
        command, "-e, -t, -v", words);
    o.command = command.value();
    o.archive = words.archive;
    o.patterns = words.rest;
    // Comparing takes the place of extraction, so no other command fits with it; an earlier error
    // keeps its own message.
    if (result.error.empty() && o.compare && o.command != Command::Extract)
        result.error = "Przełącznika --porownaj nie można łączyć z -t ani z -v.";
    return result;
}

} // namespace pkunzip
