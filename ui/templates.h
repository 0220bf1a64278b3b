#pragma once
// Dialog and menu templates as C++ data, and the registries that find them by
// resource name or number.
//
// A template is written down as a resource table gives it: positions and sizes
// in dialog units (see ui/dialog_units.h), control classes by name (see
// ui/window_class.h), style bits from ui/styles.h. Example:
//
//   const ui::DialogTemplate kAsk{
//       .name = "PYTANIE", .x = 30, .y = 30, .cx = 120, .cy = 60,
//       .style = ui::WS_POPUP | ui::WS_CAPTION | ui::WS_SYSMENU | ui::DS_MODALFRAME,
//       .caption = "Pytanie", .fontName = "Helv", .pointSize = 8,
//       .controls = {
//           {1, "button", "OK", 10, 40, 40, 14, ui::WS_TABSTOP | ui::BS_DEFPUSHBUTTON},
//           {2, "button", "Anuluj", 70, 40, 40, 14, ui::WS_TABSTOP},
//       }};
//   static const bool registered = ui::RegisterDialogTemplate(kAsk);
//
// Control styles: WS_CHILD and WS_VISIBLE are implied, as a resource compiler
// adds them; a control whose style has WS_CHILD but not WS_VISIBLE starts hidden.
// Stacking: the first control of the template lies on top. BorShade controls
// are the ground below all others: frames and lines lie on the raised panels,
// and a later panel lies on an earlier one.
#include "ui/accessibility.h"
#include "ui/styles.h"

#include <string>
#include <variant>
#include <vector>

namespace ui {

// A resource identifier: a number or a name. Names compare without regard to
// case ("Stworz" finds "STWORZ").
class ResourceId {
public:
    ResourceId() = default;
    ResourceId(int number) : value_(number) {}
    ResourceId(const char* name) : value_(std::string(name)) {}
    ResourceId(std::string name) : value_(std::move(name)) {}

    bool IsEmpty() const;
    bool IsNumber() const { return std::holds_alternative<int>(value_); }
    int Number() const;              // 0 for a name or empty
    const std::string& Name() const; // "" for a number or empty
    std::string ToString() const;    // "100", "PRZEGLADAJ"
    bool operator==(const ResourceId& other) const;

private:
    std::variant<std::monostate, int, std::string> value_;
};

struct ControlTemplate {
    int id = -1;
    std::string className;            // "button", "BorShade", "Guzikbox" ...
    std::string text;                 // UTF-8
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units
    Style style = 0;
    // For screen readers, where the control's text, picture or label does
    // not say it (see ui/accessibility.h); empty parts are left to those.
    AccessibleText accessible;
};

struct DialogTemplate {
    ResourceId name;
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units; x, y relative to the
                                      // parent's client area (DS_ABSALIGN: screen)
    Style style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    std::string caption;
    std::string fontName = "Helv"; // "Helv" (trailing blanks ignored) = the sans-serif
    int pointSize = 8;
    std::string className; // "BorDlg" gives the grey ground; others the plain one
    ResourceId menu;       // a registered menu template, or empty
    std::vector<ControlTemplate> controls;
    // Where the module that owns the template keeps its pictures: bitmaps are
    // resourceRoot + "bitmap/<n>.png", icons resourceRoot + "icon/<name>.png".
    // The application's root is ":/"; a library gives its own (":/guzikbox/").
    std::string resourceRoot = ":/";
    // What the dialog is for, for screen readers (its name is the caption).
    std::string description;
};

struct MenuItemTemplate {
    std::string text; // "&Koniec\tAlt+F4": text after a tab shows as the accelerator
    int id = 0;
    unsigned flags = MF_STRING;          // MF_CHECKED, MF_GRAYED, MF_SEPARATOR, MF_POPUP
    std::vector<MenuItemTemplate> items; // the items of a popup
};

// Helpers to write menu templates.
MenuItemTemplate MenuItem(std::string text, int id, unsigned flags = MF_STRING);
MenuItemTemplate MenuSeparator();
MenuItemTemplate Popup(std::string text, std::vector<MenuItemTemplate> items);

struct MenuTemplate {
    ResourceId name;
    std::vector<MenuItemTemplate> popups; // the menu bar, left to right
};

// Registries of templates by name or number. Registration keeps a copy; a name
// that is already registered is not replaced (the result is false). Meant to
// run at load time, for example from a static initializer.
bool RegisterDialogTemplate(const DialogTemplate& dialog);
bool RegisterMenuTemplate(const MenuTemplate& menu);
// nullptr when none is registered under that name.
const DialogTemplate* FindDialogTemplate(const ResourceId& name);
const MenuTemplate* FindMenuTemplate(const ResourceId& name);
// Removes a registration (for a library that unloads, and for tests).
void UnregisterDialogTemplate(const ResourceId& name);
void UnregisterMenuTemplate(const ResourceId& name);

} // namespace ui
