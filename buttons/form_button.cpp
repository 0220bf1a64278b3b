#include "buttons/form_button.h"

#include "ui/styles.h"

#include <QPointer>

namespace guzikbox {

static ui::ControlCreateInfo FormControl(QWidget* parent, int id)
{
    ui::ControlCreateInfo info;
    info.id = id;
    info.parent = parent;
    info.style = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_TABSTOP;
    return info;
}

FormButton::FormButton(QWidget* parent) : GuzikButton(FormControl(parent, 1))
{
    ui::SetControlId(this, id_);
}

void FormButton::setControlId(int id)
{
    if (id == id_)
        return;
    id_ = id;
    ui::SetControlId(this, id);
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

bool FormButton::HasTabStop() const
{
    return focusPolicy() != Qt::NoFocus;
}

void FormButton::setTabStop(bool on)
{
    setFocusPolicy(on ? Qt::TabFocus : Qt::NoFocus);
}

std::uint32_t FormButton::Style() const
{
    std::uint32_t style = ui::WS_VISIBLE;
    if (IsDefaultButton())
        style |= ui::BS_DEFPUSHBUTTON;
    if (HasTabStop())
        style |= ui::WS_TABSTOP;
    if (IsDisabled())
        style |= ui::WS_DISABLED;
    if (group_)
        style |= ui::WS_GROUP;
    return style;
}

void FormButton::NotifyParentClicked()
{
    // A dialog of the framework hears it as BN_CLICKED and may end, freeing
    // the button.
    const QPointer<FormButton> self(this);
    GuzikButton::NotifyParentClicked();
    if (self)
        emit clicked();
}

FormDefaultButton::FormDefaultButton(QWidget* parent) : FormButton(parent)
{
    setDefaultButton(true);
}

} // namespace guzikbox
