#pragma once
// What controls and menus tell the window that holds them. The dialog
// implements it, so that controls, menus and the window-class registry need
// not know the dialog.
class QWidget;

namespace ui {

class CommandTarget {
public:
    virtual ~CommandTarget();
    // A control's notification: WM_COMMAND with the control's id and the code.
    virtual void DispatchNotify(int id, int code) = 0;
    // A menu item chosen: WM_COMMAND with the item's id.
    virtual void DispatchMenuCommand(int id) = 0;
};

// The nearest of widget and its ancestors that takes commands; nullptr when none.
CommandTarget* FindCommandTarget(const QWidget* widget);

} // namespace ui
