/*
 * Builds a message-box template from its number: the digits are split back into icon and button
 * group, and the frame, text and buttons are laid out from them. MessageBoxDialog passes in what
 * TemplateNumber gives.
 */
#include "buttons/message_box_templates.h"

#include "buttons/guzik_button.h"
#include "buttons/message_box_layout.h"

namespace guzikbox {

std::optional<ui::DialogTemplate> MessageBoxTemplate(int number)
{
    // Number 34 gives icon group 2 and button group 4; a number below 10 gives -1 and is refused.
    const int iconGroup = number / 10 - 1;
    const int buttonGroup = number % 10;
    if (iconGroup < 0 || iconGroup > 4 || buttonGroup > 5)
        return std::nullopt;

    using namespace ui;
    DialogTemplate t;
    t.name = number;
    t.x = 100;
    t.y = 100;
    t.cx = 166;
    t.cy = 106;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_ABSALIGN;
    t.className = "BorDlg";
    t.fontName = "Helv";
    t.pointSize = 8;
    t.resourceRoot = ":/guzikbox/";

    const Style child = WS_CHILD | WS_VISIBLE | WS_GROUP;
    t.controls.push_back({-1, "borshade", "", 0, 66, 166, 2, child | BSS_HDIP});
    t.controls.push_back({32, "borshade", "", 8, 8, 150, 50, child | BSS_GROUP});
    const int icon = IconControlId(iconGroup);
    // The text's right edge stays at 154 in all three layouts: 48 + 106, 13 + 141 and 12 + 142.
    if (icon != 0) {
        t.controls.push_back({icon, "borbtn", "", 12, 12, 32, 38, child | BBS_BITMAP});
        t.controls.push_back({kMessageTextId, "borstatic", "", 48, 13, 106, 40, child});
    } else if (buttonGroup >= 4) {
        t.controls.push_back({kMessageTextId, "borstatic", "", 13, 13, 141, 40, child});
    } else {
        t.controls.push_back({kMessageTextId, "borstatic", "", 12, 13, 142, 40, child});
    }
    bool first = true;
    for (const BoxButton& b : ButtonsOfGroup(buttonGroup)) {
        Style style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
        if (first) {
            style |= WS_GROUP;
            // Rows of several buttons get their default style later, in
            // MessageBoxDialog::SetupWindow, because it depends on the type.
            if (buttonGroup == 0)
                style |= BS_DEFPUSHBUTTON;
        }
        first = false;
        t.controls.push_back({b.id, kClassName, b.text, b.x, 74, 37, 25, style});
    }
    return t;
}

} // namespace guzikbox
