#pragma once
// The window-class registry: a dialog template names each control's class,
// and the registered factory of that class makes the control. A library
// registers its classes when it is loaded, for example:
//
//   static const bool registered = ui::RegisterWindowClass("Guzikbox",
//       [](const ui::ControlCreateInfo& info) { return new GuzikButton(info); });
//
// Class names compare without regard to case. Built in: "button", "edit",
// "static", "listbox", "combobox", "scrollbar" and the 3-D controls "BorDlg"
// (a dialog class; as a control it is a grey panel), "BorShade", "BorStatic",
// "BorBtn", "BorRadio", "BorCheck".
//
// Creating a control from a template entry: the factory makes the widget as a
// child of info.parent (the dialog's client area, whose font, the dialog
// font, it inherits); CreateControl then gives it the id and style, the
// template's geometry (info.rect) and the enabled and visible states of the
// style; last it calls DialogControl::Created when the widget is one, so that
// a control may change its own size there. The dialog stacks the controls.
#include "ui/styles.h"

#include <QRect>
#include <QWidget>

#include <functional>
#include <string>

namespace ui {


struct ControlCreateInfo {
    int id = -1;
    std::string text;
    Style style = 0;
    QWidget* parent = nullptr;       // the dialog's client area
    QRect rect;                      // pixels in the client area, from the template
    std::string resourceRoot = ":/"; // the template's module: bitmaps, icons
};

using ControlFactory = std::function<QWidget*(const ControlCreateInfo&)>;

// False when the name is taken (the first registration stays) or empty.
bool RegisterWindowClass(const std::string& className, ControlFactory factory);
void UnregisterWindowClass(const std::string& className);
bool IsWindowClassRegistered(const std::string& className);

// Makes a control of a registered class, with the common settings above
// applied. nullptr when the class is unknown or the factory gave nothing.
QWidget* CreateControl(const std::string& className, const ControlCreateInfo& info);

// What a control may tell the dialog manager. Controls of other libraries
// derive from it (besides QWidget) to take part: push buttons answer
// DLGC_BUTTON | DLGC_DEFPUSHBUTTON or DLGC_UNDEFPUSHBUTTON, so that Enter
// presses the default button and the focus moves the default frame.
class DialogControl {
public:
    virtual ~DialogControl();
    // DLGC_* bits (WM_GETDLGCODE). 0 by default.
    virtual unsigned GetDlgCode() const;
    // BM_SETSTYLE: BS_DEFPUSHBUTTON makes a push button the default one.
    virtual void SetButtonStyle(Style style);
    // The window text (SetDlgItemText / GetDlgItemText). By default it is
    // kept here and not shown.
    virtual std::string GetWindowText() const;
    virtual void SetWindowText(const std::string& text);
    // Called once the control has its id, geometry and font.
    virtual void Created(const ControlCreateInfo& info);

private:
    std::string text_;
};

// The widget as a DialogControl; nullptr for another widget.
inline DialogControl* AsDialogControl(QWidget* widget)
{
    return dynamic_cast<DialogControl*>(widget);
}
// Whether the dialog manager takes a control for a push button, and for the
// default one (its DLGC_* code).
bool IsPushButton(QWidget* widget);
bool IsDefaultPushButton(QWidget* widget);

// The id and style a control was created with (-1 and 0 for other widgets).
int ControlId(const QWidget* control);
Style ControlStyle(const QWidget* control);
void SetControlId(QWidget* control, int id);

// Tells the window that holds a control (its CommandTarget, the dialog) of a
// notification, synchronously, as WM_COMMAND with the control's id and the
// code. The call may end the dialog; the control must not touch the dialog's
// state after it returns.
void NotifyParent(QWidget* control, int code);

// The screen a dialog shows on: its lines in device pixels (a desktop scaled
// to 200 % still has all of its lines) and colour depth, and BWCC's choice of
// picture set from them (at least 480 lines and 16 colours: high resolution).
struct ScreenMetrics {
    int lines = 0;
    int bitsPerPixel = 0;
};
ScreenMetrics CurrentScreenMetrics();
bool IsHighResolution(const ScreenMetrics& screen);

} // namespace ui
