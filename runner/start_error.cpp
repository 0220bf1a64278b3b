#include "runner/start_error.h"

#include <cstdint>

#include "platform/messagebox.h"
#include "platform/terminal_emulator.h"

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

void ShowStartError(const std::string& lead, unsigned code)
{
    platform::MessageBox(StartErrorText(lead, code), "Błąd", platform::MB_OK | platform::MB_ICONEXCLAMATION);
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
