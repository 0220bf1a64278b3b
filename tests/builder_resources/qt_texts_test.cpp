// Qt's own texts on every screen speak Polish: the context menus of the
// edits (also the name prompt's combo box) and of the lists' scroll bars.
#include "screens_fixture.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>

#include <set>
#include <string>
#include <vector>

namespace {

using sktest::EveryScreen;
using sktest::Screen;

// What the menu's items say, without the mnemonic marks and the shortcuts.
std::vector<std::string> ItemTexts(const QMenu& menu)
{
    std::vector<std::string> texts;
    for (const QAction* action : menu.actions())
        if (!action->isSeparator())
            texts.push_back(action->text().section('\t', 0, 0).remove('&').toStdString());
    return texts;
}

// The items of the menu that the scroll bar opens on a right click.
std::vector<std::string> ScrollBarMenu(QScrollBar* bar)
{
    std::vector<std::string> texts;
    QTimer::singleShot(0, [&texts] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            texts = ItemTexts(*menu);
            menu->close();
        }
    });
    const QPoint at = bar->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
    QApplication::sendEvent(bar, &event);
    return texts;
}

// Qt's English texts of those menus.
const std::set<std::string> kEnglish = {
    "Undo",        "Redo",       "Cut",       "Copy",       "Paste",       "Delete",       "Select All",
    "Scroll here", "Top",        "Bottom",    "Page up",    "Page down",   "Scroll up",    "Scroll down",
    "Left edge",   "Right edge", "Page left", "Page right", "Scroll left", "Scroll right",
};

void ExpectPolish(const std::vector<std::string>& texts, const std::string& where)
{
    EXPECT_FALSE(texts.empty()) << where << ": no menu";
    for (const std::string& text : texts)
        EXPECT_EQ(kEnglish.count(text), 0u) << where << ": \"" << text << "\"";
}

TEST(QtTexts, ContextMenusOfEditsAndScrollBarsArePolish)
{
    int edits = 0, bars = 0;
    for (Screen& screen : EveryScreen()) {
        for (QLineEdit* edit : screen.dialog->findChildren<QLineEdit*>()) {
            std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
            ExpectPolish(ItemTexts(*menu), screen.name + " edit");
            ++edits;
        }
        for (auto* list : screen.dialog->findChildren<QAbstractScrollArea*>()) {
            ExpectPolish(ScrollBarMenu(list->verticalScrollBar()), screen.name + " scroll bar");
            ++bars;
        }
    }
    // The browse, configuration, installation and name prompt's edits; the
    // lists of the main window, the browse and the run-file dialog.
    EXPECT_GE(edits, 5);
    EXPECT_GE(bars, 6);
}

} // namespace
