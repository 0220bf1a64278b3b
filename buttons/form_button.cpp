/*
 * Maps form properties onto the button's own state: the id reloads faces, the caption is the
 * window text, and the default flag lives in the core's state bits.
 */
#include "buttons/form_button.h"

#include "ui/styles.h"

namespace guzikbox {

static ui::ControlCreateInfo FormControl(QWidget* parent, int id)
{
    ui::ControlCreateInfo info;
    info.id = id;
    info.parent = parent;
    info.style = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_TABSTOP;
    return info;
}

// Id 1 must match the initial id_, or setControlId(1) would return early with other faces loaded.
FormButton::FormButton(QWidget* parent) : GuzikButton(FormControl(parent, 1)) {}

void FormButton::setControlId(int id)
{
    if (id == id_)
        return;
    id_ = id;
    // This also resizes, renames and repaints the button.
    LoadFaces(id);
}

QString FormButton::Caption() const
{
    return QString::fromStdString(GetWindowText());
}

void FormButton::setCaption(const QString& caption)
{
    SetWindowText(caption.toStdString());
}

bool FormButton::IsDefaultButton() const
{
    return (StateBits() & kStateDefault) != 0;
}

void FormButton::setDefaultButton(bool on)
{
    SetButtonStyle(on ? ui::BS_DEFPUSHBUTTON : ui::BS_PUSHBUTTON);
}

void FormButton::setTabStop(bool on)
{
    tabStop_ = on;
    // Clicks are left out of the policy because the press cycle asks for focus itself.
    setFocusPolicy(on ? Qt::TabFocus : Qt::NoFocus);
}

std::uint32_t FormButton::Style() const
{
    std::uint32_t style = ui::WS_VISIBLE;
    if (IsDefaultButton())
        style |= ui::BS_DEFPUSHBUTTON;
    if (HasTabStop())
        style |= ui::WS_TABSTOP;
    // Qt also reports a button as disabled while its parent is, so the bit can come from there.
    if (IsDisabled())
        style |= ui::WS_DISABLED;
    if (group_)
        style |= ui::WS_GROUP;
    return style;
}

// Forms hear clicks as the signal; the framework's dialogs place the
// "Guzikbox" class of their templates instead.
void FormButton::NotifyParentClicked()
{
    emit clicked();
}

FormDefaultButton::FormDefaultButton(QWidget* parent) : FormButton(parent)
{
    setDefaultButton(true);
}

} // namespace guzikbox
