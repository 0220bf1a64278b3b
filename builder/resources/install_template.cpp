#include "builder/resources/install_template.h"

#include "ui/styles.h"
#include "ui/templates.h"

namespace builder::resources {

// The tables keep their layout by hand, one control or field to a line.
// clang-format off

namespace {

using namespace ui;

// The raised background panel goes last: the first control of a template lies on top.
DialogTemplate InstallTemplate()
{
    return DialogTemplate{
        .name = kInstallResource,
        .x = 35, .y = 46, .cx = 185, .cy = 115,
        .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
        .caption = "Instalowanie Sakwator",
        .className = "BorDlg",
        .menu = {},
        .controls = {
            {101, "edit", "", 14, 86, 98, 12, ES_AUTOHSCROLL | ES_OEMCONVERT | WS_BORDER | WS_TABSTOP,
             {"Katalog programów", "Pełna ścieżka katalogu, w którym są pliki sakwator i odwijacz"}},
            {-1, "BorStatic", "Funkcja ta zainstaluje Sakwator w systemie Linux.", 14, 11, 99, 28, SS_LEFT},
            {-1, "BorStatic",
             " Wpisz pełną ścieżkę  do katalogu, gdzie znajdują się pliki sakwator i odwijacz, np:",
             14, 44, 100, 34, SS_LEFT},
            {-1, "BorShade", "", 9, 8, 111, 98, BSS_GROUP},
            {1, "Guzikbox", "", 133, 12, 36, 24, WS_TABSTOP | BS_DEFPUSHBUTTON},
            {2, "Guzikbox", "", 133, 44, 36, 24, WS_TABSTOP},
            {998, "Guzikbox", "", 133, 76, 36, 24, WS_TABSTOP},
            {-1, "BorShade", "", 0, 0, 185, 115, BSS_RGROUP},
        },
        .description = "Rejestruje typy plików Sakwatora i skróty do programów"};
}

} // namespace

void RegisterInstallTemplate()
{
    static const bool registered = [] {
        RegisterDialogTemplate(InstallTemplate());
        return true;
    }();
    (void)registered;
}

// clang-format on

} // namespace builder::resources
