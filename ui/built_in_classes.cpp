// The classes that the dialog layer brings: the standard controls and the
// 3-D controls, registered when the library is loaded.
#include "ui/bwcc.h"
#include "ui/standard_controls.h"
#include "ui/window_class.h"

#include <map>
#include <string>

namespace ui {

namespace {

// Picks the class by the type bits alone. A type not listed here, such as a default push button,
// ends as a PushButtonControl.
QWidget* MakeButton(const ControlCreateInfo& info)
{
    switch (info.style & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: return new CheckBoxControl(info);
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return new RadioButtonControl(info);
    case BS_GROUPBOX: return new GroupBoxControl(info);
    default: return new PushButtonControl(info);
    }
}

QWidget* MakeGreyPanel(const ControlCreateInfo& info)
{
    // BorShade picks its look from the kind bits, so they are set to the raised panel whatever the
    // template gave. The other bits stay, BSS_CAPTION among them. The work is done on a copy
    // because info is const.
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
    // One class draws both marks; true makes it a radio button, false a check box.
    classes["borradio"] = [](const ControlCreateInfo& i) -> QWidget* { return new BorCheckButton(i, true); };
    classes["borcheck"] = [](const ControlCreateInfo& i) -> QWidget* { return new BorCheckButton(i, false); };
    return classes;
}

// The constant exists for its initialiser, which runs during static initialisation.
// RegisterWindowClass must therefore work before main starts.
const bool kBuiltInClassesRegistered = [] {
    // The map is a temporary that lives until the loop ends, so its factories can be moved out.
    for (auto& [name, factory] : BuiltInClasses())
        RegisterWindowClass(name, std::move(factory));
    return true;
}();

} // namespace

} // namespace ui
