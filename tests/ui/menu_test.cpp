/*
 * Builds a window from a registered menu template, triggers its menu actions as a user would and
 * checks the resulting marks, ids, texts and close behaviour. The window subclass keeps a log of
 * the commands that reach default processing and a count of close requests, and the tests read
 * both after triggering actions. Each test builds its own window, so marks and appended items do
 * not carry over, while the menu template is shared.
 */
#include "ui/dialog.h"
#include "ui/menu.h"
#include "support/dialog_driver.h"

#include <gtest/gtest.h>

#include <QMenuBar>

#include <vector>

namespace {

using namespace ui;

const MenuTemplate& TestMenu()
{
    static const MenuTemplate menu{
        .name = 9200,
        .popups = {
            Popup("Pliki &uruchamiane", {MenuItem("&Dodaj", 401), MenuItem("&Usuń", 402), MenuSeparator()}),
            Popup("&Pakowarka", {MenuItem("&ARJ", 101, MF_CHECKED), MenuItem("&ZIP", 102), MenuItem("&RAR", 103)}),
            Popup("&Konfiguracja", {MenuItem("Zapamiętuj &ikonę", 205), MenuItem("&Wyłączone", 206, MF_GRAYED),
                                    MenuItem("&Koniec\tAlt+F4", CM_EXIT)}),
        }};
    // A function-local static registers the menu on the first call only, however many windows the
    // tests build.
    static const bool registered = RegisterMenuTemplate(menu);
    (void)registered;
    return menu;
}

DialogTemplate WindowTemplate()
{
    // Called for its side effect: number 9200, used below, must be registered before a window is
    // built from this template.
    TestMenu();
    return DialogTemplate{.name = "OKNO",
                          .cx = 100,
                          .cy = 60,
                          .style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                          .caption = "Okno",
                          .menu = 9200,
                          .controls = {{1, "button", "OK", 10, 10, 40, 14, BS_DEFPUSHBUTTON}}};
}

// Moves the packer check mark as the default command processing would.
class PackerWindow : public DialogWindow {
public:
    PackerWindow() : DialogWindow(nullptr, WindowTemplate()) {}
    void DefCommandProc(int id) override
    {
        defaults.push_back(id);
        // Ids 101 to 103 map to packers 1 to 3. Choosing 103 while packer is 1 clears 101, stores
        // 3 and marks 103. The old mark goes first, so choosing the current item again still ends
        // with it checked.
        if (id > 100 && id <= 103) {
            GetMenu()->CheckMenuItem(100 + packer, false);
            packer = id - 100;
            GetMenu()->CheckMenuItem(id, true);
        }
        DialogWindow::DefCommandProc(id);
    }
    bool CanClose() override
    {
        ++closeChecks;
        return allowClose;
    }
    // Must match the item the template marks with MF_CHECKED (101), or the first choice would
    // clear the wrong mark.
    int packer = 1;
    int closeChecks = 0;
    bool allowClose = true;
    std::vector<int> defaults;
};

TEST(MenuTest, BuiltFromTheTemplateWithTextsAccelerators)
{
    PackerWindow window;
    ASSERT_TRUE(window.IsValid()) << window.ErrorText();
    Menu* menu = window.GetMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetMenuItemCount(), 3);
    PopupMenu first = menu->GetSubMenu(0);
    EXPECT_EQ(first.Widget()->title().toStdString(), "Pliki &uruchamiane");
    EXPECT_EQ(first.GetMenuItemCount(), 3);
    EXPECT_EQ(first.GetMenuItemID(1), 402);
    EXPECT_EQ(first.GetMenuString(1), "&Usuń");
    EXPECT_TRUE(first.IsSeparator(2));
    // A separator takes up a position but reports id 0.
    EXPECT_EQ(first.GetMenuItemID(2), 0);
    EXPECT_EQ(menu->GetMenuString(CM_EXIT), "&Koniec\tAlt+F4");
    EXPECT_TRUE(menu->IsMenuItemChecked(101));
    EXPECT_FALSE(menu->IsMenuItemChecked(102));
    EXPECT_FALSE(menu->IsMenuItemEnabled(206));
    EXPECT_FALSE(menu->FindItem(102)->isCheckable()) << "an unchecked item shows no check box";
}

TEST(MenuTest, ChoosingItemsMovesOnlyTheMarksTheProgramMoves)
{
    PackerWindow window;
    Menu* menu = window.GetMenu();
    int toggles = 0;
    window.MapCommand(205, [&] { ++toggles; });

    menu->FindItem(103)->trigger();
    EXPECT_FALSE(menu->IsMenuItemChecked(101));
    EXPECT_TRUE(menu->IsMenuItemChecked(103));
    menu->FindItem(103)->trigger();
    EXPECT_TRUE(menu->IsMenuItemChecked(103)) << "choosing the checked item again leaves its mark";

    menu->FindItem(205)->trigger();
    EXPECT_EQ(toggles, 1);
    EXPECT_FALSE(menu->IsMenuItemChecked(205)) << "mapped commands change no mark by themselves";
    EXPECT_EQ(window.defaults, (std::vector<int>{103, 103})) << "mapped commands skip the default processing";
    EXPECT_FALSE(menu->CheckMenuItem(4242, true));
}

TEST(MenuTest, ItemsAppendedAndDeletedByPosition)
{
    PackerWindow window;
    PopupMenu first = window.GetMenu()->GetSubMenu(0);
    // Both items share id 403, so only their positions, 3 and 4, tell them apart.
    first.AppendMenu(403, "/home/ala/gra/gra.exe");
    first.AppendMenu(403, "/home/ala/gra/setup.exe");
    EXPECT_EQ(first.GetMenuItemCount(), 5);
    EXPECT_EQ(first.GetMenuString(4), "/home/ala/gra/setup.exe");

    int runItems = 0;
    window.MapCommand(403, [&] { ++runItems; });
    first.ActionAt(3)->trigger();
    EXPECT_EQ(runItems, 1);

    // Deleting position 3 moves the next item into it, so the same index removes both; the loop
    // ends once nothing is left there.
    while (first.DeleteMenu(3)) {
    }
    EXPECT_EQ(first.GetMenuItemCount(), 3);
    EXPECT_EQ(first.GetMenuItemID(1), 402);
    EXPECT_FALSE(first.DeleteMenu(7));
}

TEST(MenuTest, ExitCommandAndCloseAskTheCloseCheck)
{
    PackerWindow window;
    window.Show();
    ASSERT_TRUE(window.isVisible());
    window.allowClose = false;
    window.GetMenu()->FindItem(CM_EXIT)->trigger();
    test::CloseWindow(&window);
    // One check comes from the exit command and one from closing the window; both were refused.
    EXPECT_EQ(window.closeChecks, 2);
    EXPECT_TRUE(window.isVisible());
    test::PressKey(window, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible()) << "Esc does not close a main window";

    window.allowClose = true;
    window.GetMenu()->FindItem(CM_EXIT)->trigger();
    // Two refusals plus this accepted exit make 3, so Esc never asked.
    EXPECT_EQ(window.closeChecks, 3);
    EXPECT_FALSE(window.isVisible());
}

} // namespace
