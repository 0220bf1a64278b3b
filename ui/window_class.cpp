/*
 * Keeps one table of control factories, keyed by lower-case class name, and builds controls from
 * it. CreateControl looks up the factory, runs it, then applies the settings shared by all
 * classes. The id and style live as dynamic properties on the widget itself, so a plain QWidget
 * can carry them and ControlId and ControlStyle can read them back. NotifyParent sends that id to
 * the command target found from the control's parent upward.
 */
#include "ui/window_class.h"

#include "ui/command_target.h"

#include <QGuiApplication>
#include <QScreen>

#include <cctype>
#include <cmath>
#include <map>

namespace ui {

namespace {

std::string Folded(const std::string& name)
{
    std::string folded;
    // The unsigned char matters: std::tolower is undefined for negative values, which a plain char
    // can hold.
    for (unsigned char c : name)
        folded += static_cast<char>(std::tolower(c));
    return folded;
}

std::map<std::string, ControlFactory>& Classes()
{
    // Built on first use, so libraries may register from static initializers, whatever order those
    // run in.
    static std::map<std::string, ControlFactory> classes;
    return classes;
}

const char* const kIdProperty = "ui_control_id";
const char* const kStyleProperty = "ui_control_style";

} // namespace

bool RegisterWindowClass(const std::string& className, ControlFactory factory)
{
    if (className.empty() || !factory)
        return false;
    // emplace leaves an existing entry alone and reports false, so "Button" after "button" is
    // refused.
    return Classes().emplace(Folded(className), std::move(factory)).second;
}

void UnregisterWindowClass(const std::string& className)
{
    Classes().erase(Folded(className));
}

bool IsWindowClassRegistered(const std::string& className)
{
    return Classes().count(Folded(className)) != 0;
}

QWidget* CreateControl(const std::string& className, const ControlCreateInfo& info)
{
    const auto found = Classes().find(Folded(className));
    if (found == Classes().end())
        return nullptr;
    QWidget* control = found->second(info);
    if (!control)
        return nullptr;
    // setParent hides a widget, so this has to come before setVisible below.
    if (control->parentWidget() != info.parent)
        control->setParent(info.parent);
    SetControlId(control, info.id);
    control->setProperty(kStyleProperty, static_cast<qulonglong>(info.style));
    control->setGeometry(info.rect);
    control->setEnabled((info.style & WS_DISABLED) == 0);
    // Only a WS_CHILD style lacking WS_VISIBLE hides the control; a style of 0 leaves it shown.
    const bool hidden = (info.style & WS_CHILD) && !(info.style & WS_VISIBLE);
    control->setVisible(!hidden);
    if (auto* dialogControl = dynamic_cast<DialogControl*>(control))
        dialogControl->Created(info);
    return control;
}

DialogControl::~DialogControl() = default;
unsigned DialogControl::GetDlgCode() const
{
    return 0;
}
void DialogControl::SetButtonStyle(Style) {}
std::string DialogControl::GetWindowText() const
{
    return text_;
}
void DialogControl::SetWindowText(const std::string& text)
{
    text_ = text;
}
void DialogControl::Created(const ControlCreateInfo&) {}

bool IsPushButton(QWidget* widget)
{
    // A null widget or one that is no DialogControl gives null here, hence false.
    const DialogControl* control = AsDialogControl(widget);
    return control && (control->GetDlgCode() & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON));
}

bool IsDefaultPushButton(QWidget* widget)
{
    const DialogControl* control = AsDialogControl(widget);
    return control && (control->GetDlgCode() & DLGC_DEFPUSHBUTTON);
}

int ControlId(const QWidget* control)
{
    if (!control)
        return -1;
    // A property that was never set reads as an invalid QVariant, which gives -1 rather than
    // toInt's 0.
    const QVariant id = control->property(kIdProperty);
    return id.isValid() ? id.toInt() : -1;
}

Style ControlStyle(const QWidget* control)
{
    if (!control)
        return 0;
    const QVariant style = control->property(kStyleProperty);
    return style.isValid() ? static_cast<Style>(style.toULongLong()) : 0;
}

void SetControlId(QWidget* control, int id)
{
    control->setProperty(kIdProperty, id);
}

void NotifyParent(QWidget* control, int code)
{
    // The id is read before the dispatch, and the control is not used afterwards.
    if (CommandTarget* target = control ? FindCommandTarget(control->parentWidget()) : nullptr)
        target->DispatchNotify(ControlId(control), code);
}

ScreenMetrics CurrentScreenMetrics()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the fallback still counts as high resolution.
    if (!screen)
        return ScreenMetrics{480, 32};
    // The screen's own lines: a scaled desktop (200 %) shows half as many
    // logical lines, but every one of them is drawn with two.
    const int lines = static_cast<int>(std::lround(screen->geometry().height() * screen->devicePixelRatio()));
    return ScreenMetrics{lines, screen->depth()};
}

bool IsHighResolution(const ScreenMetrics& screen)
{
    return screen.lines >= 480 && screen.bitsPerPixel >= 4;
}

} // namespace ui
