/*
 * Builds Qt menus from templates and turns the choice of an item into a command for the window
 * that holds the menu. An item's id lies in a dynamic property of its QAction, which MenuItemId()
 * reads back. BuildMenuBar() fills a bar through AddPopup() and AddItems(), which call each other
 * for nested popups. A triggered item passes through DispatchChoice() to the command target, and
 * ChosenMenuItem() gives that item while the handler runs. PopupMenu works on one popup by
 * position, Menu on the whole bar by id.
 */
#include "ui/menu.h"

#include "ui/command_target.h"

#include <utility>

namespace ui {

namespace {

const char* const kMenuIdProperty = "ui_menu_id";

// Set only for the length of a dispatch and null otherwise.
QAction* g_chosenItem = nullptr;

// Sends the choice of action to the window that holds owner.
void DispatchChoice(QAction* action, const QWidget* owner)
{
    CommandTarget* target = FindCommandTarget(owner);
    if (!target)
        return;
    // A handler may run a nested event loop in which another item is chosen. Saving the outer item
    // and putting it back keeps ChosenMenuItem() right for the rest of the outer handler.
    QAction* const outer = std::exchange(g_chosenItem, action);
    target->DispatchMenuCommand(MenuItemId(action));
    g_chosenItem = outer;
}

// Flattens the tree depth first: a popup's own action comes just before the items inside it.
QList<QAction*> AllItems(const QWidget* root)
{
    QList<QAction*> items;
    for (QAction* action : root->actions()) {
        items.append(action);
        if (QMenu* sub = action->menu())
            items.append(AllItems(sub));
    }
    return items;
}

QAction* AddItem(QWidget* container, QMenu* owner, int id, const std::string& text, unsigned flags)
{
    auto* action = new QAction(QString::fromStdString(text), owner);
    action->setProperty(kMenuIdProperty, id);
    action->setEnabled((flags & (MF_GRAYED | MF_DISABLED)) == 0);
    SetMenuCheck(action, (flags & MF_CHECKED) != 0);
    QObject::connect(action, &QAction::triggered, action, [action, owner] {
        // Undo the toggle that a checkable action makes on its own.
        if (action->isCheckable())
            SetMenuCheck(action, !action->isChecked());
        DispatchChoice(action, owner);
    });
    container->addAction(action);
    return action;
}

void AddItems(QMenu* menu, const std::vector<MenuItemTemplate>& items);

QMenu* AddPopup(QWidget* container, QWidget* parent, const MenuItemTemplate& popup)
{
    auto* menu = new QMenu(QString::fromStdString(popup.text), parent);
    // Every separator is drawn, also one that ends a popup.
    menu->setSeparatorsCollapsible(false);
    menu->menuAction()->setProperty(kMenuIdProperty, -1);
    menu->setEnabled((popup.flags & (MF_GRAYED | MF_DISABLED)) == 0);
    AddItems(menu, popup.items);
    container->addAction(menu->menuAction());
    return menu;
}

void AddItems(QMenu* menu, const std::vector<MenuItemTemplate>& items)
{
    for (const MenuItemTemplate& item : items) {
        if (item.flags & MF_SEPARATOR) {
            // A popup is recognised by its flag or by having items, so one flagged MF_POPUP
            // without items still becomes an empty popup.
            menu->addSeparator()->setProperty(kMenuIdProperty, 0);
        } else if ((item.flags & MF_POPUP) || !item.items.empty()) {
            AddPopup(menu, menu, item);
        } else {
            AddItem(menu, menu, item.id, item.text, item.flags);
        }
    }
}

} // namespace

QAction* ChosenMenuItem()
{
    return g_chosenItem;
}

// Gives 0 for a separator and -1 for a popup, a null action or one without the property. The kind
// is tested before the property, so these answers hold whatever id is stored.
int MenuItemId(const QAction* action)
{
    if (!action)
        return -1;
    if (action->isSeparator())
        return 0;
    if (action->menu())
        return -1;
    const QVariant id = action->property(kMenuIdProperty);
    return id.isValid() ? id.toInt() : -1;
}

void SetMenuCheck(QAction* action, bool checked)
{
    // Blocks toggled() and changed(), so listeners do not take a mark set by the program for an
    // act of the user.
    const QSignalBlocker quiet(action);
    if (checked) {
        // The item becomes checkable before it is marked, and stops being so after the mark is
        // cleared. An unmarked item is therefore not checkable, and Qt has nothing to toggle when
        // it is chosen.
        action->setCheckable(true);
        action->setChecked(true);
    } else {
        action->setChecked(false);
        action->setCheckable(false);
    }
}

void BuildMenuBar(QMenuBar* bar, const MenuTemplate& menu)
{
    for (const MenuItemTemplate& popup : menu.popups) {
        if ((popup.flags & MF_POPUP) || !popup.items.empty()) {
            AddPopup(bar, bar, popup);
        } else {
            // A plain item on the bar itself.
            auto* action = new QAction(QString::fromStdString(popup.text), bar);
            action->setProperty(kMenuIdProperty, popup.id);
            QObject::connect(action, &QAction::triggered, action, [action, bar] { DispatchChoice(action, bar); });
            bar->addAction(action);
        }
    }
}

// ---- PopupMenu ------------------------------------------------------------

QAction* PopupMenu::ActionAt(int position) const
{
    if (!menu_ || position < 0)
        return nullptr;
    const QList<QAction*> items = menu_->actions();
    return position < items.size() ? items[position] : nullptr;
}

int PopupMenu::PositionOf(const QAction* item) const
{
    return menu_ && item ? static_cast<int>(menu_->actions().indexOf(item)) : -1;
}

// Without a menu the count is -1, which tells that case from an empty popup's 0;
// Menu::GetMenuItemCount() gives 0 for both.
int PopupMenu::GetMenuItemCount() const
{
    return menu_ ? static_cast<int>(menu_->actions().size()) : -1;
}

int PopupMenu::GetMenuItemID(int position) const
{
    return MenuItemId(ActionAt(position));
}

std::string PopupMenu::GetMenuString(int position) const
{
    const QAction* action = ActionAt(position);
    return action ? action->text().toStdString() : std::string();
}

bool PopupMenu::IsSeparator(int position) const
{
    const QAction* action = ActionAt(position);
    return action && action->isSeparator();
}

bool PopupMenu::IsChecked(int position) const
{
    const QAction* action = ActionAt(position);
    return action && action->isChecked();
}

PopupMenu PopupMenu::GetSubMenu(int position) const
{
    const QAction* action = ActionAt(position);
    return PopupMenu(action ? action->menu() : nullptr);
}

void PopupMenu::AppendMenu(int id, const std::string& text, unsigned flags)
{
    if (!menu_)
        return;
    // MF_SEPARATOR wins over the other flags, and id and text are then ignored.
    if (flags & MF_SEPARATOR)
        AppendSeparator();
    else
        AddItem(menu_, menu_, id, text, flags);
}

void PopupMenu::AppendSeparator()
{
    if (menu_)
        menu_->addSeparator()->setProperty(kMenuIdProperty, 0);
}

bool PopupMenu::DeleteMenu(int position)
{
    QAction* action = ActionAt(position);
    if (!action)
        return false;
    // The item leaves the menu at once, so later ones move up: after deleting position 2, the old
    // 3 is at 2. Delete several from the end backwards.
    menu_->removeAction(action);
    // Deletion waits for the event loop, since this may run in a handler started by the very item
    // being deleted. A submenu takes its own action and items with it; an action owned by someone
    // else is only removed.
    if (QMenu* sub = action->menu())
        sub->deleteLater();
    else if (action->parent() == menu_)
        action->deleteLater();
    return true;
}

// ---- Menu -----------------------------------------------------------------

int Menu::GetMenuItemCount() const
{
    return bar_ ? static_cast<int>(bar_->actions().size()) : 0;
}

PopupMenu Menu::GetSubMenu(int position) const
{
    if (!bar_ || position < 0 || position >= bar_->actions().size())
        return PopupMenu();
    return PopupMenu(bar_->actions()[position]->menu());
}

// Marks each item with the id, not just the first, so a command offered in two popups stays in
// step. Separators are left out. False means no item matched.
bool Menu::CheckMenuItem(int id, bool checked)
{
    bool found = false;
    if (bar_)
        for (QAction* action : AllItems(bar_))
            if (MenuItemId(action) == id && !action->isSeparator()) {
                SetMenuCheck(action, checked);
                found = true;
            }
    return found;
}

bool Menu::IsMenuItemChecked(int id) const
{
    const QAction* action = FindItem(id);
    return action && action->isChecked();
}

bool Menu::EnableMenuItem(int id, bool enabled)
{
    bool found = false;
    if (bar_)
        for (QAction* action : AllItems(bar_))
            if (MenuItemId(action) == id && !action->isSeparator()) {
                action->setEnabled(enabled);
                found = true;
            }
    return found;
}

bool Menu::IsMenuItemEnabled(int id) const
{
    const QAction* action = FindItem(id);
    return action && action->isEnabled();
}

std::string Menu::GetMenuString(int id) const
{
    const QAction* action = FindItem(id);
    return action ? action->text().toStdString() : std::string();
}

// Ids of 0 and below are refused because they stand for separators and popups. With duplicate ids
// the first in AllItems() order answers, while CheckMenuItem() and EnableMenuItem() change them
// all.
QAction* Menu::FindItem(int id) const
{
    if (!bar_ || id <= 0)
        return nullptr;
    for (QAction* action : AllItems(bar_))
        if (MenuItemId(action) == id)
            return action;
    return nullptr;
}

} // namespace ui
