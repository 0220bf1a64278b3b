#include "ui/window_class.h"

#include "ui/bwcc.h"
#include "ui/dialog.h"
#include "ui/standard_controls.h"

#include <QGuiApplication>
#include <QScreen>

#include <cctype>
#include <map>

namespace ui {

namespace {

std::string Folded(const std::string& name)
{
    std::string folded;
    for (unsigned char c : name)
        folded += static_cast<char>(std::tolower(c));
    return folded;
}

QWidget* MakeButton(const ControlCreateInfo& info)
{
    switch (info.style & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
        return new CheckBoxControl(info);
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return new RadioButtonControl(info);
    case BS_GROUPBOX:
        return new GroupBoxControl(info);
    default:
        return new PushButtonControl(info);
    }
}

QWidget* MakeGreyPanel(const ControlCreateInfo& info)
{
    ControlCreateInfo panel = info;
    panel.style = (info.style & ~BSS_KINDMASK) | BSS_RGROUP;
    return new BorShade(panel);
}

std::map<std::string, ControlFactory> BuiltInClasses()
{
    std::map<std::string, ControlFactory> classes;
    classes["button"] = MakeButton;
    classes["edit"] = [](const ControlCreateInfo& i) -> QWidget* { return new EditControl(i); };
    classes["static"] = [](const ControlCreateInfo& i) -> QWidget* { return new StaticControl(i); };
    classes["listbox"] = [](const ControlCreateInfo& i) -> QWidget* { return new ListBoxControl(i); };
    classes["combobox"] = [](const ControlCreateInfo& i) -> QWidget* { return new ComboBoxControl(i); };
    classes["scrollbar"] = [](const ControlCreateInfo& i) -> QWidget* { return new ScrollBarControl(i); };
    classes["bordlg"] = MakeGreyPanel;
    classes["borshade"] = [](const ControlCreateInfo& i) -> QWidget* { return new BorShade(i); };
    classes["borstatic"] = [](const ControlCreateInfo& i) -> QWidget* { return new StaticControl(i); };
    classes["borbtn"] = [](const ControlCreateInfo& i) -> QWidget* { return new BorButton(i); };
    classes["borradio"] = [](const ControlCreateInfo& i) -> QWidget* { return new BorCheckButton(i, true); };
    classes["borcheck"] = [](const ControlCreateInfo& i) -> QWidget* { return new BorCheckButton(i, false); };
    return classes;
}

std::map<std::string, ControlFactory>& Classes()
{
    static std::map<std::string, ControlFactory> classes = BuiltInClasses();
    return classes;
}

const char* const kIdProperty = "ui_control_id";
const char* const kStyleProperty = "ui_control_style";

} // namespace

bool RegisterWindowClass(const std::string& className, ControlFactory factory)
{
    if (className.empty() || !factory)
        return false;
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
    if (control->parentWidget() != info.parent)
        control->setParent(info.parent);
    SetControlId(control, info.id);
    control->setProperty(kStyleProperty, static_cast<qulonglong>(info.style));
    control->setGeometry(info.rect);
    control->setEnabled((info.style & WS_DISABLED) == 0);
    const bool hidden = (info.style & WS_CHILD) && !(info.style & WS_VISIBLE);
    control->setVisible(!hidden);
    if (auto* dialogControl = dynamic_cast<DialogControl*>(control))
        dialogControl->Created(info);
    return control;
}

DialogControl::~DialogControl() = default;
unsigned DialogControl::GetDlgCode() const { return 0; }
void DialogControl::SetButtonStyle(Style) {}
std::string DialogControl::GetWindowText() const { return text_; }
void DialogControl::SetWindowText(const std::string& text) { text_ = text; }
void DialogControl::Created(const ControlCreateInfo&) {}

int ControlId(const QWidget* control)
{
    if (!control)
        return -1;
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

Dialog* OwningDialog(const QWidget* control)
{
    for (QWidget* w = control ? control->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* dialog = dynamic_cast<Dialog*>(w))
            return dialog;
    return nullptr;
}

void NotifyParent(QWidget* control, int code)
{
    if (Dialog* dialog = OwningDialog(control))
        dialog->DispatchNotify(ControlId(control), code);
}

ScreenMetrics CurrentScreenMetrics()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return ScreenMetrics{480, 32};
    return ScreenMetrics{screen->geometry().height(), screen->depth()};
}

bool IsHighResolution(const ScreenMetrics& screen)
{
    return screen.lines >= 480 && screen.bitsPerPixel >= 4;
}

} // namespace ui
