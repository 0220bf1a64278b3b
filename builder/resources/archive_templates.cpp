/*
 * Builds two dialog templates as plain data and hands them to the dialog layer by way of
 * RegisterArchiveTemplates. The wait's control ids and fixed texts come from the header, so other
 * code can reach the bar, the file line and the time by the same constants. Nothing is registered
 * until that function is called.
 */
#include "builder/resources/archive_templates.h"

#include "builder/resources/ids.h"
#include "ui/progress_control.h"
#include "ui/styles.h"
#include "ui/templates.h"

namespace builder::resources {

// The tables keep their layout by hand, one control or field to a line.
// clang-format off

namespace {

constexpr ui::Style kModalStyle = ui::WS_POPUP | ui::WS_CAPTION | ui::WS_SYSMENU | ui::DS_MODALFRAME | ui::DS_SETFONT;

// The wait as its resource gives it, grown below its frame for what shows
// how far the work has come.
ui::DialogTemplate PackerWaitTemplate()
{
    // The stop button sets this height: it ends at 80 + 22 = 102, which leaves 4 units below it.
    // The outer panel uses the same constant and grows with the dialog.
    constexpr int kHeight = 106;
    // A file name may contain '&'; without SS_NOPREFIX it would be taken as a mnemonic mark and
    // not shown.
    constexpr ui::Style kLine = ui::SS_LEFT | ui::SS_NOPREFIX;
    return {
        .name = "STWORZ", .x = 53, .y = 51, .cx = 96, .cy = kHeight, .style = kModalStyle,
        .caption = "Tworzenie archiwum", .fontName = "Helv", .pointSize = 10,
        .controls = {
            {101, "BorShade", "", 0, 0, 96, kHeight, 0x8006},
            {102, "BorShade", "", 8, 8, 80, 24, 0x8001},
            {kWaitTextId, "BorStatic", kPackerWaitText, 16, 11, 63, 18, 0},
            {kWaitBarId, ui::kProgressBarClass, "", 8, 40, 80, 9, 0, {"Postęp pracy", ""}},
            {kWaitFileId, "BorStatic", "", 8, 52, 80, 8, kLine, {"Plik", "Plik, nad którym trwa praca"}},
            {kWaitTimeId, "BorStatic", "", 8, 61, 80, 16, kLine, {"Czas", "Czas pracy i szacowany czas do jej końca"}},
            {kWaitStopId, "Guzikbox", kWaitStopCaption, 31, 80, 34, 22, 0,
             {"Przerwij", "Przerywa pracę przed jej końcem"}},
        }};
}

ui::DialogTemplate NamePromptTemplate()
{
    // The combo box's height of 49 counts its dropped list, as in Windows templates, so 32 + 49 =
    // 81 may pass the dialog's 55.
    return {
        .name = "PODAJNAZWE", .x = 31, .y = 28, .cx = 104, .cy = 55, .style = kModalStyle,
        .caption = "Tworzenie archiwum...", .fontName = "Helv ", .pointSize = 8,
        .controls = {
            {-1, "BorStatic", "Podaj nazwę", 8, 7, 48, 8, 0},
            {-1, "BorShade", "", 0, 0, 104, 55, 0x8006},
            {builder::ID_ARCHIVE_NAME, "COMBOBOX", "", 8, 32, 51, 49,
             ui::CBS_DROPDOWN | ui::CBS_AUTOHSCROLL | ui::CBS_SORT | ui::WS_TABSTOP},
            {-1, "BorStatic", "archiwum:", 8, 17, 42, 8, 0},
            {1, "Guzikbox", "Button", 67, 4, 32, 20, ui::WS_TABSTOP},
            {2, "Guzikbox", "Button", 67, 30, 32, 20, ui::WS_TABSTOP},
            {102, "BorShade", "", 5, 4, 59, 47, 0x8001},
        },
        .description = "Nazwa tworzonego archiwum, bez rozszerzenia"};
}

} // namespace

void RegisterArchiveTemplates()
{
    static const bool registered = [] {
        ui::RegisterDialogTemplate(PackerWaitTemplate());
        ui::RegisterDialogTemplate(NamePromptTemplate());
        return true;
    }();
    (void)registered;
}

// clang-format on

} // namespace builder::resources
