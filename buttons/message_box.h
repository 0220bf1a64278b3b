#pragma once
// The message-box dialog: one of the 30 templates, with the text, the
// caption and the default button of the type it is shown for.
#include "ui/dialog.h"

#include <string>

namespace guzikbox {

class MessageBoxDialog : public ui::Dialog {
public:
    // The type must name a template (TemplateNumber).
    MessageBoxDialog(QWidget* owner, const std::string& text, const std::string& caption, unsigned type);

    void SetupWindow() override;
    // Every command ends the box with its id: a button's click, and the
    // dialog manager's Enter, Esc (IDCANCEL) and Close (IDCANCEL).
    void OnCommand(int id, int code) override;

private:
    void KeepTitleBarEmpty();

    std::string text_;
    std::string caption_;
    unsigned type_;
};

// MESSAGEBOX for C++ callers.
int ShowMessageBox(QWidget* owner, const std::string& text, const std::string& caption, unsigned type);

} // namespace guzikbox
