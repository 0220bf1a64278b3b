/*
 * Holds the layout of the style dialog and forwards the dialog's life to STYLEDLGPROC as window
 * messages. Setup sends GUZIKBOX_WM_INITDIALOG with the parameters, each command sends
 * GUZIKBOX_WM_COMMAND, and destruction sends GUZIKBOX_WM_DESTROY. The class itself keeps just the
 * parameter handle between these calls.
 */
#include "buttons/style_dialog.h"

namespace guzikbox {

const ui::DialogTemplate& StyleDialogTemplate()
{
    using namespace ui;
    // Built on the first call and shared by later ones. The named initialisers must follow the
    // order in which DialogTemplate declares its members. Of the two radio buttons the first alone
    // has WS_TABSTOP, so Tab does not stop at each in turn.
    static const DialogTemplate kTemplate{
        .name = 100,
        .x = 65,
        .y = 53,
        .cx = 183,
        .cy = 99,
        .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
        .caption = "Guzikbox Style",
        .fontName = "Helv",
        .pointSize = 8,
        .className = "BORDLG",
        .controls =
            {
                {kStyleCaptionEdit, "EDIT", "", 42, 8, 78, 12, WS_BORDER | WS_TABSTOP},
                {kStyleIdEdit, "EDIT", "", 42, 24, 78, 12, WS_BORDER | WS_TABSTOP},
                {kStyleDefaultButton, "BorRadio", "D&efault Button", 5, 54, 58, 10, WS_TABSTOP | BS_AUTORADIOBUTTON},
                {kStylePushButton, "BorRadio", "&Push Button", 5, 68, 50, 10, BS_AUTORADIOBUTTON},
                {kStyleTabStop, "BorCheck", "&Tab Stop", 78, 54, 43, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
                {kStyleDisabled, "BorCheck", "&Disabled", 78, 68, 42, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
                {kStyleGroup, "BorCheck", "&Group", 78, 82, 32, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
                {IDOK, "BorBtn", "Button", 141, 4, 32, 20, WS_TABSTOP | BS_DEFPUSHBUTTON},
                {IDCANCEL, "BorBtn", "Button", 141, 37, 32, 20, WS_TABSTOP},
                {-1, "BorShade", "", 2, 52, 67, 28, BSS_GROUP},
                {-1, "STATIC", "Caption:", 4, 8, 32, 8, WS_GROUP},
                {-1, "STATIC", "Control id:", 4, 24, 36, 8, WS_GROUP},
                {-1, "STATIC", "Attributes", 76, 44, 49, 8, WS_GROUP},
                {-1, "STATIC", "Button type", 2, 44, 67, 8, WS_GROUP},
                {-1, "BorShade", "", 2, 4, 123, 35, BSS_GROUP},
                {-1, "BorShade", "", 133, 1, 2, 98, BSS_VDIP},
                {-1, "BorShade", "", 76, 52, 49, 42, BSS_GROUP},
            },
        .resourceRoot = ":/guzikbox/",
        .description = "Podpis, identyfikator, rodzaj i atrybuty przycisku",
    };
    return kTemplate;
}

StyleDialog::StyleDialog(QWidget* owner, GUZIKBOX_HANDLE parameters)
    : ui::Dialog(owner, StyleDialogTemplate()), parameters_(parameters)
{
}

StyleDialog::~StyleDialog()
{
    // Runs while the ui::Dialog part still exists. It is also sent when the dialog goes before
    // SetupWindow has run, thus without an earlier GUZIKBOX_WM_INITDIALOG.
    STYLEDLGPROC(static_cast<ui::Dialog*>(this), GUZIKBOX_WM_DESTROY, 0, 0);
}

void StyleDialog::SetupWindow()
{
    // The base setup comes first, so that the procedure starts on a dialog already set up.
    ui::Dialog::SetupWindow();
    STYLEDLGPROC(static_cast<ui::Dialog*>(this), GUZIKBOX_WM_INITDIALOG, 0, reinterpret_cast<intptr_t>(parameters_));
}

void StyleDialog::OnCommand(int id, int code)
{
    // The code goes into the high word and the low word stays 0: code 1 gives 0x10000. A zero
    // result from the procedure means it did not take the command, which then goes to the base
    // class.
    const auto lParam = static_cast<intptr_t>(static_cast<std::uint32_t>(code) << 16);
    if (!STYLEDLGPROC(static_cast<ui::Dialog*>(this), GUZIKBOX_WM_COMMAND, static_cast<uintptr_t>(id), lParam))
        ui::Dialog::OnCommand(id, code);
}

} // namespace guzikbox
