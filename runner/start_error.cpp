#include "runner/start_error.h"

#include <cstdint>

#include "platform/core/association.h"
#include "platform/core/foreign_programs.h"
#include "platform/qt/messagebox.h"
#include "platform/core/terminal_emulator.h"

namespace runner {

std::string StartErrorReason(unsigned code)
{
    switch (code) {
    case 2: return "nie mogę odnaleźć pliku.";
    case 3: return "błędna ścieżka.";
    case 8: return "zabrakło pamięci.";
    case 10: return "niezgodna wersja Windows.";
    case 11: return "błąd w pliku EXE.";
    case 15: return "program wymaga trybu rzeczywistego.";
    case 20: return "błąd w pliku DLL.";
    case 21: return "program pracuje w trybie 32 - bitowym.";
    case 31: return "plik nie jest skojarzony z żadnym programem.";
    default:
        return "błąd numer " + std::to_string(static_cast<std::int16_t>(code)) + ".";
    }
}

std::string StartErrorText(const std::string& lead, unsigned code)
{
    return lead + "\r\n- " + StartErrorReason(code);
}

namespace {

void ShowInErrorBox(const std::string& text)
{
    platform::MessageBox(text, "Błąd", platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

} // namespace

void ShowStartError(const std::string& lead, unsigned code)
{
    ShowInErrorBox(StartErrorText(lead, code));
}

std::string NoEmulatorText(const std::string& program, platform::ProgramKind kind)
{
    const std::string dosBox = std::string("DOSBox: zainstaluj pakiet ") + platform::kDosBoxPackage;
    const std::string wine = std::string("Wine: zainstaluj pakiet ") + platform::kWinePackage;
    std::string hint;
    switch (kind) {
    case platform::ProgramKind::Dos: hint = "DOS, który działa tu w programie " + dosBox; break;
    case platform::ProgramKind::Windows: hint = "Windows, który działa tu w programie " + wine; break;
    case platform::ProgramKind::DosOrWindows:
    case platform::ProgramKind::Native:
        hint = std::string("DOS lub Windows, który działa tu w programie DOSBox lub Wine: zainstaluj pakiet ") +
               platform::kDosBoxPackage + " lub " + platform::kWinePackage;
        break;
    }
    return StartErrorText(kProgramStartLead + program, platform::SE_ERR_NOASSOC) + "\r\nTo program " + hint + ".";
}

std::string ProgramStartErrorText(const std::string& program, unsigned code)
{
    if (code == platform::SE_ERR_NOASSOC) {
        const platform::ProgramKind kind = platform::ProgramKindOfFile(program);
        if (kind != platform::ProgramKind::Native)
            return NoEmulatorText(program, kind);
    }
    return StartErrorText(kProgramStartLead + program, code);
}

void ShowProgramStartError(const std::string& program, unsigned code)
{
    ShowInErrorBox(ProgramStartErrorText(program, code));
}

std::string QuickExitText(const std::string& program, const std::string& emulator, int status)
{
    const std::string code = " (kod " + std::to_string(status) + ").";
    if (!emulator.empty())
        return "Emulator terminala " + emulator + " z programem " + program +
               " zakończył pracę zaraz po uruchomieniu" + code;
    return "Program " + program + " zakończył pracę zaraz po uruchomieniu" + code +
           "\r\nJeśli to program terminalowy, oznacz go w programie Sakwator jako terminalowy.";
}

std::string NoTerminalEmulatorText(const std::string& program)
{
    return "Program " + program + " potrzebuje terminala, a nie znalazłem żadnego emulatora terminala." +
           "\r\nZainstaluj emulator terminala, np. pakiet " + platform::kTerminalEmulatorPackage +
           " (lub inny, który daje polecenie x-terminal-emulator), albo wskaż go w zmiennej TERMINAL.";
}

} // namespace runner
