#include "buttons/message_box.h"

#include "buttons/guzikbox.h"
#include "buttons/message_box_hook.h"
#include "buttons/message_box_layout.h"
#include "buttons/message_box_templates.h"

#include <QWindow>

#include <algorithm>

namespace guzikbox {

static MessageBoxHook& Hook()
{
    static MessageBoxHook hook;
    return hook;
}

void SetMessageBoxHook(MessageBoxHook hook)
{
    Hook() = std::move(hook);
}

MessageBoxDialog::MessageBoxDialog(QWidget* owner, const std::string& text, const std::string& caption, unsigned type)
    : ui::Dialog(owner, *MessageBoxTemplate(*TemplateNumber(type))), text_(text), caption_(caption), type_(type)
{
}

void MessageBoxDialog::SetupWindow()
{
    ui::Dialog::SetupWindow();
    SetDlgItemText(kMessageTextId, text_);
    // More than the template's five lines: the box grows to show them all.
    GrowToShowText(kMessageTextId);
    // The default button of the type takes the default frame and the focus,
    // and keeps them: nothing moves the focus when the box is painted.
    // Without one the dialog manager focuses the first button.
    if (const int id = guzikbox::DefaultButtonId(type_)) {
        if (QWidget* button = Control(id)) {
            if (auto* control = dynamic_cast<ui::DialogControl*>(button))
                control->SetButtonStyle(ui::BS_DEFPUSHBUTTON);
            button->setFocus(Qt::OtherFocusReason);
        }
    }
    setWindowTitle(QString::fromStdString(caption_));
    if (caption_.empty())
        KeepTitleBarEmpty();
}

// Qt's platform windows show the application's name in place of an empty
// title; a blank title keeps the title bar empty.
void MessageBoxDialog::KeepTitleBarEmpty()
{
    winId(); // the native window, whose title is set alone
    if (QWindow* native = windowHandle())
        native->setTitle(QStringLiteral(" "));
}

void MessageBoxDialog::OnCommand(int id, int)
{
    EndDialog(id);
}

int ShowMessageBox(QWidget* owner, const std::string& text, const std::string& caption, unsigned type)
{
    if (!TemplateNumber(type))
        return -1;
    if (Hook())
        return Hook()(text, caption, type);
    auto* box = new MessageBoxDialog(owner, text, caption, type);
    if (!box->IsValid()) {
        delete box;
        return -1;
    }
    return ui::ExecDialog(box);
}

} // namespace guzikbox

extern "C" int MESSAGEBOX(void* owner, const char* text, const char* caption, unsigned type)
{
    // Copies: the caller's texts may go as soon as the box has started.
    const std::string textCopy = text ? text : "";
    const std::string captionCopy = caption ? caption : "";
    return guzikbox::ShowMessageBox(static_cast<QWidget*>(owner), textCopy, captionCopy, type);
}
