#pragma once
// Menus built from menu templates (ui/templates.h) and addressed by command
// id, or, inside a popup, by position. Choosing an item sends its id to the
// window's OnMenuCommand (ui/dialog.h). Check marks change only when the
// program sets them, as in the original platform: choosing an item never
// toggles its mark by itself.
#include "ui/templates.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <string>

namespace ui {

// One popup of a menu, addressed by position (0 = the first item).
class PopupMenu {
public:
    explicit PopupMenu(QMenu* menu = nullptr) : menu_(menu) {}
    bool IsValid() const { return menu_ != nullptr; }

    int GetMenuItemCount() const;                  // -1 for an invalid popup
    int GetMenuItemID(int position) const;         // 0 separator, -1 popup or none
    std::string GetMenuString(int position) const; // "" for none
    bool IsSeparator(int position) const;
    bool IsChecked(int position) const;
    PopupMenu GetSubMenu(int position) const;

    void AppendMenu(int id, const std::string& text, unsigned flags = MF_STRING);
    void AppendSeparator();
    bool DeleteMenu(int position); // false when there is no such item

    QMenu* Widget() const { return menu_; }
    QAction* ActionAt(int position) const;
    // Position of item in this popup; -1 when it is not there.
    int PositionOf(const QAction* item) const;

private:
    QMenu* menu_;
};

// The menu bar of a window.
class Menu {
public:
    explicit Menu(QMenuBar* bar) : bar_(bar) {}

    int GetMenuItemCount() const; // popups on the bar
    PopupMenu GetSubMenu(int position) const;

    // By command id; every item with that id. False when none has it.
    bool CheckMenuItem(int id, bool checked);
    bool IsMenuItemChecked(int id) const;
    bool EnableMenuItem(int id, bool enabled);
    bool IsMenuItemEnabled(int id) const;
    std::string GetMenuString(int id) const; // the first item with that id
    QAction* FindItem(int id) const;

    QMenuBar* Bar() const { return bar_; }

private:
    QMenuBar* bar_;
};

// Fills a menu bar from a template. Items send their ids to the dialog that
// holds the bar.
void BuildMenuBar(QMenuBar* bar, const MenuTemplate& menu);

// The item whose choice is being sent to the window, so that items sharing
// one command id can be told apart; nullptr outside that call and for a
// command sent by other means.
QAction* ChosenMenuItem();

// The command id of a menu item (0 separator, -1 popup).
int MenuItemId(const QAction* action);
// Sets or clears an item's check mark (an unchecked item shows no mark box).
void SetMenuCheck(QAction* action, bool checked);

} // namespace ui
