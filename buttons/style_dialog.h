#pragma once
// The style dialog "Guzikbox Style" that the dialog editor opens for a button:
// caption, control id, button type and attributes.
#include "buttons/guzikbox_editor.h"
#include "ui/dialog.h"

namespace guzikbox {

// Control ids of the style dialog.
enum : int {
    kStyleCaptionEdit = 100,
    kStyleIdEdit = 101,
    kStyleTabStop = 102,
    kStyleDisabled = 103,
    kStyleGroup = 104,
    kStyleDefaultButton = 105,
    kStylePushButton = 106,
};

// Template 100 of the library.
const ui::DialogTemplate& StyleDialogTemplate();

// The dialog on template 100; its procedure is STYLEDLGPROC, which it calls
// for its setup, its commands and its end.
class StyleDialog : public ui::Dialog {
public:
    StyleDialog(QWidget* owner, GUZIKBOX_HANDLE parameters);
    ~StyleDialog() override;

    void SetupWindow() override;
    void OnCommand(int id, int code) override;

private:
    GUZIKBOX_HANDLE parameters_;
};

} // namespace guzikbox
