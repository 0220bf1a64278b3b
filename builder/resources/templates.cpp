/*
 * Describes the main window, its menu and four dialogs as data and registers them with the dialog
 * layer. Each builder function returns a complete template by value and keeps no state;
 * RegisterTemplates calls them all on its first run. The main window refers to its menu by the
 * name kMainMenu, so both templates must go on using that constant. Picture buttons are tied to
 * their captions by control id plus 1000, so a changed id also changes the bitmap number.
 */
#include "builder/resources/templates.h"

#include "builder/resources/bitmap_captions.h"
#include "builder/resources/ids.h"
#include "ui/styles.h"
#include "ui/templates.h"

namespace builder::resources {

// The tables keep their layout by hand, one control or field to a line.
// clang-format off

namespace {

using namespace ui;
using namespace builder;

// The controls keep the order of the resource tables, except that the raised
// background panels go last: the first control of a template lies on top.

constexpr Style kPicture = WS_TABSTOP | BS_PUSHBUTTON;   // BorBtn showing its bitmaps
// LBS_SORT is part of LBS_STANDARD, so a row's index follows the sorted order and not the order in
// which rows were added.
constexpr Style kFileList = LBS_STANDARD | WS_TABSTOP;    // sorted, notifying, scroll bar, border
// The same as kFileList but for LBS_SORT: rows appended to such a list stay in the order they were
// added.
constexpr Style kPlainList = LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
// For the dialogs only; the main window spells out its own style, with WS_OVERLAPPED and a
// minimise box and without the modal frame.
constexpr Style kDialog = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;

// The left list, x 6 to 77, is for files that are not updated and the right one, 142 to 213, for
// those that are. The captions of the four move buttons between them rely on these sides, so
// swapping the lists would make left and right wrong.
DialogTemplate MainWindow()
{
    // The BorBtn rows give no name for a screen reader; RegisterBitmapCaptions supplies it through
    // the id. The packed directory is kept on one line and has SS_NOPREFIX, since a path may
    // contain spaces and '&'. The font is left to DialogTemplate's defaults.
    return DialogTemplate{
        .name = kMainWindowResource,
        .x = 8, .y = 16, .cx = 220, .cy = 128,
        .style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_SETFONT,
        .caption = "Sakwator",
        .className = "Sakwator",
        .menu = kMainMenu,
        .controls = {
            {ID_BROWSE, "BorBtn", "Button", 168, 3, 45, 15, kPicture},
            {ID_NON_UPDATED_LIST, "listbox", "", 6, 32, 71, 90, kFileList,
             {"", "Pliki i katalogi, których program nie zmienia"}},
            {ID_UPDATED_LIST, "listbox", "", 142, 32, 71, 90, kFileList,
             {"", "Pliki i katalogi, które program zmienia"}},
            {ID_CREATE, "BorBtn", "Button", 91, 39, 36, 24, kPicture},
            {ID_MOVE_LEFT, "BorBtn", "Button", 90, 71, 19, 19, kPicture},
            {ID_MOVE_RIGHT, "BorBtn", "Button", 110, 71, 19, 19, kPicture},
            {ID_MOVE_ALL_LEFT, "BorBtn", "Button", 90, 93, 19, 18, kPicture},
            {ID_MOVE_ALL_RIGHT, "BorBtn", "Button", 110, 93, 20, 19, kPicture},
            {-1, "BorStatic", "Pakowany katalog:", 7, 5, 63, 10, SS_LEFT},
            {-1, "BorStatic", "Pliki nie uaktualniane:", 6, 20, 77, 10, SS_LEFT},
            {-1, "BorStatic", "Pliki uaktualniane:", 142, 20, 68, 9, SS_LEFT},
            {ID_PACKED_DIR, "BorStatic", "", 72, 5, 90, 8, SS_LEFTNOWORDWRAP | SS_NOPREFIX},
            {311, "BorShade", "", 85, 31, 50, 89, BSS_GROUP},
            {-1, "BorShade", "", 1, 1, 218, 126, BSS_RGROUP},
            {-1, "BorShade", "", 0, 0, 220, 128, BSS_RGROUP},
        },
        .description = "Dzieli pliki programu na te, których program nie zmienia, i te, które zmienia, "
                       "i tworzy z nich archiwum"};
}

// Command numbers overlap with control ids: CM_HELP_INDEX and ID_UPDATED_LIST are both 302. Code
// that receives a number must therefore know whether it came from the menu or from a control.
MenuTemplate MainMenu()
{
    // ARJ is the one packer that starts with the check mark. The "Alt+F4" after the tab is only
    // text shown beside the item; it does not define the key.
    return MenuTemplate{
        .name = kMainMenu,
        .popups = {
            Popup("Pliki &uruchamiane", {
                MenuItem("&Dodaj", CM_ADD_RUN_FILE),
                MenuItem("&Usuń", CM_REMOVE_RUN_FILE),
                MenuSeparator(),
            }),
            Popup("&Pakowarka", {
                MenuItem("&ARJ", CM_PACKER_ARJ, MF_CHECKED),
                MenuItem("&ZIP", CM_PACKER_ZIP),
                MenuItem("&RAR", CM_PACKER_RAR),
            }),
            Popup("&Konfiguracja", {
                MenuItem("&Pakowarki", CM_CONFIGURE_PACKERS),
                MenuItem("&Zainstaluj się", CM_INSTALL),
                MenuItem("Zapamiętuj &ikonę", CM_SAVE_ICON),
                MenuItem("&Utwórz archiwum", CM_CREATE_ARCHIVE),
                MenuItem("&Koniec\tAlt+F4", CM_EXIT),
            }),
            Popup("Pomo&c", {
                MenuItem("&Tematy pomocy", CM_HELP_INDEX),
                MenuSeparator(),
                MenuItem("&O Sakwator...", CM_ABOUT),
            }),
        }};
}

DialogTemplate About()
{
    // With SS_ICON the text field of the static control names an icon resource instead of holding
    // words to show. The button is centred: 57 + 36 / 2 = 75, half of the width of 150.
    return DialogTemplate{
        .name = kAboutResource,
        .x = 40, .y = 30, .cx = 150, .cy = 82,
        .style = kDialog,
        .caption = "O Sakwator...",
        .className = "BorDlg",
        .menu = {},
        .controls = {
            {-1, "static", kProgramIcon, 12, 10, 20, 20, SS_ICON, {"Sakwator", ""}},
            {-1, "BorStatic", "Sakwator 2.0", 42, 10, 100, 10, SS_LEFT | SS_NOPREFIX},
            {-1, "BorStatic", "Pakuje program i uruchamia go z archiwum.", 42, 22, 100, 18,
             SS_LEFT},
            {-1, "BorStatic", "Polska wersja dla Linuksa.", 42, 40, 100, 8, SS_LEFT},
            {1, "Guzikbox", "&Ok", 57, 54, 36, 24, WS_TABSTOP | BS_DEFPUSHBUTTON},
            {-1, "BorShade", "", 0, 0, 150, 82, BSS_RGROUP},
        },
        .description = "O programie"};
}

// Tall enough for its list (44 + 70) and a margin below it as wide as the
// one on its left.
DialogTemplate RemoveRunFile()
{
    // The list ends at 114 and the dialog at 120, which leaves 6, the list's own x. On the right
    // the list ends at 6 + 175 = 181, level with the button at 145 + 36. LBS_NOTIFY in kPlainList
    // is needed for the double click to be reported.
    return DialogTemplate{
        .name = kRemoveRunFileResource,
        .x = 52, .y = 64, .cx = 186, .cy = 120,
        .style = kDialog,
        .caption = "Usuwanie z listy uruchamianych",
        .className = "BorDlg",
        .menu = {},
        .controls = {
            {-1, "BorStatic",
             "Wybierz pliki, które chcesz usunąć z listy plików uruchamianych przez "
             "podwójne kliknięcie.",
             7, 4, 127, 31, SS_LEFT},
            {ID_RUN_FILE_LIST, "listbox", "", 6, 44, 175, 70, kPlainList,
             {"Pliki uruchamiane", "Podwójne kliknięcie usuwa plik z listy"}},
            {1, "Guzikbox", "", 145, 6, 36, 24, WS_TABSTOP | BS_DEFPUSHBUTTON},
            {103, "BorShade", "", 0, 0, 186, 120, BSS_RGROUP},
        }};
}

// The caption table writes the add button (208) and the picture (5101) as bare numbers, so
// changing either id here needs the same change there, or its bitmap loses its caption.
DialogTemplate Browse()
{
    // The filter list already touches the bottom edge, 122 + 29 = 151, so a taller one needs a
    // taller dialog. The name field has ES_AUTOHSCROLL, which lets a path longer than the box be
    // typed.
    return DialogTemplate{
        .name = kBrowseResource,
        .x = 51, .y = 68, .cx = 194, .cy = 151,
        .style = kDialog,
        .caption = "Wybór plików lub katalogów...",
        .className = "BorDlg",
        .menu = {},
        .controls = {
            {ID_BROWSE_FILES, "listbox", "", 5, 35, 64, 79, kFileList, {"Pliki", "Pliki katalogu zgodne ze wzorcem"}},
            {ID_BROWSE_FOLDERS, "listbox", "", 79, 35, 60, 78, kFileList,
             {"Katalogi", "Podkatalogi; [..] to katalog nadrzędny"}},
            {ID_BROWSE_NAME, "edit", "", 56, 5, 84, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
            {ID_BROWSE_FILTERS, "listbox", "", 5, 122, 64, 29, kPlainList,
             {"Rodzaj plików", "Które pliki pokazać na liście plików"}},
            {-1, "BorStatic", "Twój wybór:", 6, 18, 46, 8, SS_LEFT},
            {206, "BorStatic", "Katalog, pliki:", 6, 6, 49, 9, SS_LEFT},
            {ID_BROWSE_DIRECTORY, "BorStatic", "Text", 56, 18, 121, 10, SS_LEFTNOWORDWRAP | SS_NOPREFIX},
            {5101, "BorBtn", "", 77, 118, 108, 29, BBS_BITMAP},
            {1, "Guzikbox", "", 147, 34, 36, 24, WS_TABSTOP | BS_DEFPUSHBUTTON},
            {2, "Guzikbox", "", 147, 62, 36, 24, WS_TABSTOP},
            {ID_BROWSE_ADD, "BorBtn", "Button", 147, 90, 36, 24, kPicture},
            {-1, "BorShade", "", 0, 0, 194, 151, BSS_RGROUP},
        },
        .description = "Wybór programu do uruchamiania, archiwum do rozpakowania albo katalogu do spakowania"};
}

DialogTemplate PackerConfig()
{
    // In Windows an edit control without ES_AUTOHSCROLL takes no more typed text than fits its
    // box, so the width of 89 also limits what can be entered.
    constexpr Style kProgramEdit = WS_BORDER | WS_TABSTOP;  // no scrolling past the box
    // The outer panel starts one unit left of the dialog and is one unit wider, so its right edge
    // still meets the dialog's: -1 + 173 = 172.
    return DialogTemplate{
        .name = kPackerConfigResource,
        .x = 17, .y = 21, .cx = 172, .cy = 140,
        .style = kDialog,
        .caption = "Konfiguracja pakowarki",
        .className = "BorDlg",
        .menu = {},
        .controls = {
            {ID_CONFIG_PACKER, "combobox", "", 71, 11, 32, 48, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
            {ID_CONFIG_PACKER_FILE, "edit", "", 14, 36, 89, 12, kProgramEdit},
            {ID_CONFIG_UNPACKER_FILE, "edit", "", 14, 66, 89, 12, kProgramEdit},
            {ID_CONFIG_DEFAULTS, "button", "Domyślne", 62, 83, 40, 14, BS_PUSHBUTTON | WS_TABSTOP,
             {"", "Przywraca domyślne programy pakowarki"}},
            {1, "Guzikbox", "", 124, 22, 36, 24, WS_TABSTOP | BS_DEFPUSHBUTTON},
            {2, "Guzikbox", "", 124, 53, 36, 24, WS_TABSTOP},
            {-1, "BorStatic", "Plik pakowarki:", 14, 26, 55, 8, SS_LEFT},
            {-1, "BorStatic", "Plik rozpakowarki:", 14, 56, 81, 8, SS_LEFT},
            {-1, "BorStatic", "Zaawansowane parametry pakowarki zapisane są w pliku Sakwator.ini . ",
             16, 104, 87, 25, SS_LEFT},
            {-1, "BorStatic", "Pakowarka:", 14, 12, 39, 8, SS_LEFT},
            {998, "Guzikbox", "", 124, 84, 36, 24, WS_TABSTOP},
            {-1, "BorShade", "", 7, 6, 103, 128, BSS_GROUP},
            {-1, "BorShade", "", -1, 0, 173, 140, BSS_RGROUP},
        },
        .description = "Programy, którymi wybrana pakowarka pakuje i rozpakowuje archiwa"};
}

} // namespace

// The packer wait, the name prompt and the installation dialog are not covered here; they have
// registration functions of their own.
void RegisterTemplates()
{
    // The static's initialiser runs once, even when first calls come from several threads. If a
    // registration throws, the static stays uninitialised and the next call repeats them all from
    // the start.
    static const bool registered = [] {
        RegisterBitmapCaptions();
        RegisterDialogTemplate(MainWindow());
        RegisterMenuTemplate(MainMenu());
        RegisterDialogTemplate(About());
        RegisterDialogTemplate(RemoveRunFile());
        RegisterDialogTemplate(Browse());
        RegisterDialogTemplate(PackerConfig());
        return true;
    }();
    (void)registered;
}

// clang-format on

} // namespace builder::resources
