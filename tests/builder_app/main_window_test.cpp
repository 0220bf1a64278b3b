/*
 * Drives the builder's main window the way a user does, by clicks, keys and menu commands, and
 * checks both what the window shows and what builder::State() or the settings file holds
 * afterwards. A test makes its files first and then opens the window, whose left list starts with
 * the entries of dir_; the arrows move entries between the two lists. A dialog needs its handler
 * queued with OnNextDialog before the command that opens it, since the outcome is read as soon as
 * that command returns. Menu tests rely on a fixed layout: the first popup holds two commands and
 * a separator, and run files follow from item 3.
 */
#include "builder/app/archiver_window.h"

#include "builder/shell/help.h"
#include "builder/shell/settings.h"
#include "builder_shell/gui_fixture.h"
#include "platform/core/conventions.h"
#include "platform/qt/help.h"
#include "platform/qt/messagebox.h"
#include "platform/core/profile.h"
#include "support/grab_checks.h"
#include "support/help_recorder.h"
#include "support/message_boxes.h"

#include <QGuiApplication>
#include <QIcon>
#include <QListView>
#include <QMetaMethod>
#include <QMenu>

#include <filesystem>
#include <memory>

namespace {

using Entries = std::vector<std::string>;
using builder::TArchiverWindow;

// Tests work on a window from Open and on the directory dir_ of the base fixture, so files wanted
// in the lists are made before Open is called.
class MainWindowTest : public sktest::BuilderGuiTest {
protected:
    // The window comes back already shown and belongs to the caller, so it goes away at the end of
    // the test or, in a loop, at the end of each round.
    std::unique_ptr<TArchiverWindow> Open()
    {
        auto window = std::make_unique<TArchiverWindow>();
        window->Show();
        return window;
    }

    // Needed only to remove the file from disk: the profile functions take the bare kSettingsFile
    // name, while std::filesystem needs the full path.
    std::string SettingsFile() const { return platform::ProfileFilePath(builder::kSettingsFile); }

    // Reads the first popup from top to bottom, with "-" for a separator. Without run files this
    // gives "&Dodaj", "&Usuń", "-", so run file i is menu item 3 + i.
    static Entries RunFileItems(TArchiverWindow& w)
    {
        ui::PopupMenu popup = w.GetMenu()->GetSubMenu(0);
        Entries items;
        for (int i = 0; i < popup.GetMenuItemCount(); ++i)
            items.push_back(popup.IsSeparator(i) ? "-" : popup.GetMenuString(i));
        return items;
    }
};

// Only plain files with a set's extension are left out: the folder old.sk1 stays although it ends
// like a list file, and readme.sk stays because its extension lacks the digit. The hidden file is
// left out as well.
TEST_F(MainWindowTest, ListsTheDirectoryWithoutArchiveSetFiles)
{
    MakeFiles({"prog.exe", "data.dat", "test.sk0", "test.sk1", "test.sk2", "test.sk3", "readme.sk", ".hidden"},
              {"save", "old.sk1"});
    auto w = Open();
    EXPECT_EQ(ListEntries(*w, builder::ID_NON_UPDATED_LIST),
              (Entries{"[old.sk1]", "[save]", "data.dat", "prog.exe", "readme.sk"}));
    EXPECT_TRUE(ListEntries(*w, builder::ID_UPDATED_LIST).empty());
    EXPECT_EQ(w->GetDlgItemText(builder::ID_PACKED_DIR), dir_.str());
    EXPECT_EQ(builder::State().PackedDir, dir_.str());
    // State keeps a plain pointer to the window, while the unique_ptr in the test owns it.
    EXPECT_EQ(builder::State().MainWindowHandle, w.get());
    EXPECT_EQ(w->windowTitle(), "Sakwator");
    EXPECT_FALSE(w->windowIcon().isNull());
}

// Nothing to maximise: the window tells the window manager its one size
// and asks for no maximise button; the exit item names the close key.
TEST_F(MainWindowTest, HasOneSizeNoMaximiseButtonAndNamesAltF4)
{
    auto w = Open();
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    EXPECT_EQ(w->size(), w->minimumSize());
    // The key name is part of the item's text, behind a tab.
    EXPECT_EQ(w->GetMenu()->GetMenuString(ui::CM_EXIT), "&Koniec\tAlt+F4");
}

// No MakeFiles here, so dir_ is empty; the directory's path must be shown all the same.
TEST_F(MainWindowTest, EmptyDirectoryGivesTwoEmptyLists)
{
    auto w = Open();
    EXPECT_TRUE(ListEntries(*w, builder::ID_NON_UPDATED_LIST).empty());
    EXPECT_TRUE(ListEntries(*w, builder::ID_UPDATED_LIST).empty());
    EXPECT_EQ(w->GetDlgItemText(builder::ID_PACKED_DIR), dir_.str());
}

// After a move the selection goes to the entry that took the moved one's place, so repeated clicks
// on one arrow carry a.txt, b.txt and c.txt over one by one.
TEST_F(MainWindowTest, SingleArrowsMoveTheSelectionAndSelectTheNext)
{
    MakeFiles({"a.txt", "b.txt", "c.txt"}, {});
    auto w = Open();
    // Both objects reach their list by its id and are asked again after each move, so they give
    // the current content and not that of this moment.
    ui::ListBox left(w.get(), builder::ID_NON_UPDATED_LIST), right(w.get(), builder::ID_UPDATED_LIST);

    ui::test::Click(*w, builder::ID_MOVE_RIGHT); // nothing selected: nothing moves
    EXPECT_EQ(left.GetCount(), 3);

    ui::test::ClickListItem(*w, builder::ID_NON_UPDATED_LIST, 0);
    ui::test::Click(*w, builder::ID_MOVE_RIGHT);
    EXPECT_EQ(ListEntries(*w, builder::ID_NON_UPDATED_LIST), (Entries{"b.txt", "c.txt"}));
    EXPECT_EQ(ListEntries(*w, builder::ID_UPDATED_LIST), (Entries{"a.txt"}));
    EXPECT_EQ(left.GetSelString(), "b.txt");
    // The test selects nothing for these two clicks. The first moves b.txt, the second c.txt, and
    // both work only because the selection followed by itself.
    ui::test::Click(*w, builder::ID_MOVE_RIGHT);
    ui::test::Click(*w, builder::ID_MOVE_RIGHT);
    EXPECT_EQ(left.GetCount(), 0);
    // An index of -1 means no selection; with the list empty there is no next entry to take it.
    EXPECT_EQ(left.GetSelIndex(), -1);
    EXPECT_EQ(ListEntries(*w, builder::ID_UPDATED_LIST), (Entries{"a.txt", "b.txt", "c.txt"}));
    // The left list is empty now, so the click must neither fail nor add a second c.txt on the
    // right.
    ui::test::Click(*w, builder::ID_MOVE_RIGHT);
    EXPECT_EQ(right.GetCount(), 3);

    // the last entry of the right list back: no selection follows
    ui::test::ClickListItem(*w, builder::ID_UPDATED_LIST, 2);
    ui::test::Click(*w, builder::ID_MOVE_LEFT);
    EXPECT_EQ(ListEntries(*w, builder::ID_NON_UPDATED_LIST), (Entries{"c.txt"}));
    EXPECT_EQ(right.GetSelIndex(), -1);
}

// The brackets come from an entry being a folder and not from its name: savegame.dat is a folder
// here and shows as [savegame.dat], ahead of the files.
TEST_F(MainWindowTest, DoubleArrowsAndDoubleClicksMoveEntries)
{
    MakeFiles({"prog.exe", "data.dat"}, {"save", "savegame.dat"});
    auto w = Open();
    ui::test::Click(*w, builder::ID_MOVE_ALL_RIGHT);
    EXPECT_TRUE(ListEntries(*w, builder::ID_NON_UPDATED_LIST).empty());
    EXPECT_EQ(ListEntries(*w, builder::ID_UPDATED_LIST), (Entries{"[save]", "[savegame.dat]", "data.dat", "prog.exe"}));
    ui::test::Click(*w, builder::ID_MOVE_ALL_RIGHT); // empty left list: nothing
    EXPECT_EQ(ListEntries(*w, builder::ID_UPDATED_LIST).size(), 4u);

    // a double click on [save] in the right list moves it back
    ui::test::DoubleClickListItem(*w, builder::ID_UPDATED_LIST, 0);
    EXPECT_EQ(ListEntries(*w, builder::ID_NON_UPDATED_LIST), (Entries{"[save]"}));
    EXPECT_EQ(ui::ListBox(w.get(), builder::ID_UPDATED_LIST).GetSelString(), "[savegame.dat]");
    // Row 0 is [savegame.dat] now, since [save] has left the list.
    ui::test::DoubleClickListItem(*w, builder::ID_UPDATED_LIST, 0);
    EXPECT_EQ(ListEntries(*w, builder::ID_NON_UPDATED_LIST), (Entries{"[save]", "[savegame.dat]"}));

    // The two files join the two folders that are already on the left, and the list must come out
    // in order, not with the newcomers at its end in the order of their moves.
    ui::test::Click(*w, builder::ID_MOVE_ALL_LEFT);
    EXPECT_TRUE(ListEntries(*w, builder::ID_UPDATED_LIST).empty());
    EXPECT_EQ(ListEntries(*w, builder::ID_NON_UPDATED_LIST),
              (Entries{"[save]", "[savegame.dat]", "data.dat", "prog.exe"}));
}

// A refresh fills the left list from the directory and empties the right one, so a division made
// by hand is lost.
TEST_F(MainWindowTest, RefreshPutsEverythingBackIntoTheLeftList)
{
    MakeFiles({"prog.exe", "data.dat"}, {"save"});
    auto w = Open();
    ui::test::Click(*w, builder::ID_MOVE_ALL_RIGHT);
    // Without this check a move that did nothing would let the test pass, as the lists would
    // already look refreshed.
    ASSERT_EQ(ListEntries(*w, builder::ID_UPDATED_LIST).size(), 3u);
    w->RefreshLists();
    EXPECT_TRUE(ListEntries(*w, builder::ID_UPDATED_LIST).empty());
    EXPECT_EQ(ListEntries(*w, builder::ID_NON_UPDATED_LIST), (Entries{"[save]", "data.dat", "prog.exe"}));
}

// Each button gets the focus first and then loses it to the list. Enter must not press the button
// that had it last, which would open a dialog and leave it among the unanswered ones.
TEST_F(MainWindowTest, EnterInAListPressesNoButtonThatHadTheFocus)
{
    MakeFiles({"prog.exe"}, {});
    auto w = Open();
    w->activateWindow();
    // The window system activates a window in its own time, and Qt gives keyboard focus only
    // within the active window, so the test has to wait before it moves the focus.
    ASSERT_TRUE(ui::test::WaitUntil([&] { return w->isActiveWindow(); }));
    // Dialogs left from earlier steps would otherwise be counted as opened by Enter.
    ui::test::ClearUnansweredDialogs();
    for (int id : {builder::ID_BROWSE, builder::ID_CREATE}) {
        ASSERT_TRUE(w->SetFocusTo(id));
        ASSERT_TRUE(w->SetFocusTo(builder::ID_NON_UPDATED_LIST));
        ui::test::ClickListItem(*w, builder::ID_NON_UPDATED_LIST, 0);
        ui::test::PressKey(*w, Qt::Key_Return);
        EXPECT_TRUE(ui::test::UnansweredDialogs().empty()) << id;
        // Enter does not act as a double click either: the selected entry stays in the left list.
        EXPECT_EQ(ListEntries(*w, builder::ID_NON_UPDATED_LIST), Entries{"prog.exe"});
    }
}

// PackerIndex counts from 1 and the marks follow in the same order: index 1 marks item 101, index
// 3 marks item 103. Exactly one item is marked at a time.
TEST_F(MainWindowTest, PackerCheckMarkFollowsTheChoice)
{
    auto w = Open();
    ui::Menu& menu = *w->GetMenu();
    auto checked = [&] {
        std::vector<bool> marks;
        for (int id : {101, 102, 103})
            marks.push_back(menu.IsMenuItemChecked(id));
        return marks;
    };
    EXPECT_EQ(checked(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(builder::State().PackerIndex, 1);

    w->DispatchMenuCommand(builder::CM_PACKER_RAR);
    EXPECT_EQ(checked(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(builder::State().PackerIndex, 3);
    // Choosing the marked packer again must keep its mark; an item that toggled would leave no
    // packer marked.
    w->DispatchMenuCommand(builder::CM_PACKER_RAR);
    EXPECT_EQ(checked(), (std::vector<bool>{false, false, true}));

    // an opened archive sets the packer; the refresh moves the mark
    builder::State().PackerIndex = 2;
    w->RefreshLists();
    EXPECT_EQ(checked(), (std::vector<bool>{false, true, false}));
}

// With no settings file the mark is on. Among the stored values only "1" sets it: "256" is not
// zero, yet the window starts unmarked and one toggle writes "1".
TEST_F(MainWindowTest, SaveIconMarkFollowsTheSettingAndClosingWritesIt)
{
    struct Case {
        const char* stored; // nullptr: no settings file
        bool markAtStart;
        const char* writtenAfterToggle;
    };
    const Case cases[] = {{nullptr, true, "0"}, {"0", false, "1"}, {"1", true, "0"}, {"256", false, "1"}};
    for (const Case& c : cases) {
        // The close at the end of the previous case wrote this file, so it has to go before the
        // next one; removing a file that is not there is no error.
        std::filesystem::remove(SettingsFile());
        if (c.stored)
            platform::WritePrivateProfileString(builder::kSettingsSection, builder::kSaveIconKey, c.stored,
                                                builder::kSettingsFile);
        // The stored value must be in place before this line, because the mark is checked right
        // after the window opens.
        auto w = Open();
        EXPECT_EQ(w->GetMenu()->IsMenuItemChecked(builder::CM_SAVE_ICON), c.markAtStart) << c.stored;
        w->DispatchMenuCommand(builder::CM_SAVE_ICON);
        EXPECT_EQ(w->GetMenu()->IsMenuItemChecked(builder::CM_SAVE_ICON), !c.markAtStart);
        ui::test::CloseWindow(w.get());
        EXPECT_TRUE(w->isHidden());
        // The default "?" is no value the window writes, so a key that was not saved cannot pass
        // for "0" or "1".
        EXPECT_EQ(platform::GetPrivateProfileString(builder::kSettingsSection, builder::kSaveIconKey, "?", 80,
                                                    builder::kSettingsFile),
                  c.writtenAfterToggle)
            << c.stored;
    }
}

// The exit item must take the same road as closing the window: it hides it and writes the setting.
// One toggle from the marked start gives "0".
TEST_F(MainWindowTest, ExitCommandClosesAndSaves)
{
    auto w = Open();
    w->DispatchMenuCommand(builder::CM_SAVE_ICON);
    w->DispatchMenuCommand(ui::CM_EXIT);
    EXPECT_TRUE(w->isHidden());
    EXPECT_EQ(platform::GetPrivateProfileString(builder::kSettingsSection, builder::kSaveIconKey, "?", 80,
                                                builder::kSettingsFile),
              "0");
}

// A session can end without the window being closed first, so the setting has to be written on the
// request of the session manager too.
TEST_F(MainWindowTest, SessionEndSavesTheSetting)
{
    std::filesystem::remove(SettingsFile());
    auto w = Open();
    w->DispatchMenuCommand(builder::CM_SAVE_ICON);
    // the session manager asks before the session ends; its argument is not read
    const QMetaMethod request = QMetaMethod::fromSignal(&QGuiApplication::commitDataRequest);
    // Slot 0 of the array is for a return value and slot 1 points to the signal's argument. Both
    // may be null only as long as the connected code does not touch the session manager.
    void* args[] = {nullptr, nullptr};
    const QMetaObject* meta = request.enclosingMetaObject();
    // activate counts signals within the class that declares them, while methodIndex counts
    // inherited methods too, so the class's offset is taken off.
    QMetaObject::activate(qApp, meta, request.methodIndex() - meta->methodOffset(), args);
    // The window is still open, so the value on disk comes from the signal and not from a close.
    EXPECT_EQ(platform::GetPrivateProfileString(builder::kSettingsSection, builder::kSaveIconKey, "?", 80,
                                                builder::kSettingsFile),
              "0");
}

// Names are typed without a folder, and the menu shows them as full paths in sorted order. Four
// are added and three stay: ZETA.EXE equals zeta.exe when case is ignored.
TEST_F(MainWindowTest, RunFilesAddedThroughBrowseAreShownSortedWithoutDuplicates)
{
    MakeFiles({"zeta.exe", "alfa.exe", "beta.exe"}, {});
    auto w = Open();
    EXPECT_EQ(RunFileItems(*w), (Entries{"&Dodaj", "&Usuń", "-"}));

    ui::test::OnNextDialog([](ui::Dialog& browse) {
        EXPECT_EQ(browse.windowTitle(), "Wybór plików lub katalogów...");
        // The names are given out of order on purpose, so that a menu in order of entry would be
        // noticed. Control 203 takes the name and button 208 adds it.
        for (const char* name : {"zeta.exe", "alfa.exe", "beta.exe", "ZETA.EXE"}) {
            ui::Edit(&browse, 203).SetText(name);
            ui::test::Click(browse, 208);
        }
        ui::test::Click(browse, ui::IDOK);
    });
    w->DispatchMenuCommand(builder::CM_ADD_RUN_FILE);
    const std::string d = dir_.str() + "/";
    EXPECT_EQ(RunFileItems(*w), (Entries{"&Dodaj", "&Usuń", "-", d + "alfa.exe", d + "beta.exe", d + "zeta.exe"}));

    // a run-file item opens nothing and keeps the list
    ui::test::ClearUnansweredDialogs();
    // Item 3 is the first run file, alfa.exe, right behind the separator.
    w->GetMenu()->GetSubMenu(0).ActionAt(3)->trigger();
    EXPECT_TRUE(ui::test::UnansweredDialogs().empty());
    EXPECT_EQ(builder::State().RunFiles.Count(), 3u);
    EXPECT_EQ(RunFileItems(*w).size(), 6u);
}

// The three entries differ in what a look at the file can tell: a link to a console program, a
// link to a program with windows, and a plain file that is no program. They sort in that order, so
// they are items 3, 4 and 5.
TEST_F(MainWindowTest, RunFileItemTogglesItsTerminalMark)
{
    namespace fs = std::filesystem;
    fs::create_symlink("/bin/ls", dir_ / "konsola");
    fs::create_symlink(SK_BIN_DIR "/sakwator", dir_ / "okno");
    MakeFiles({"skrypt"}, {});
    auto w = Open();
    ui::test::OnNextDialog([](ui::Dialog& browse) {
        for (const char* name : {"konsola", "okno", "skrypt"}) {
            ui::Edit(&browse, 203).SetText(name);
            ui::test::Click(browse, 208);
        }
        ui::test::Click(browse, ui::IDOK);
    });
    w->DispatchMenuCommand(builder::CM_ADD_RUN_FILE);
    const std::string d = dir_.str() + "/";
    ASSERT_EQ(RunFileItems(*w), (Entries{"&Dodaj", "&Usuń", "-", d + "konsola", d + "okno", d + "skrypt"}));

    ui::PopupMenu popup = w->GetMenu()->GetSubMenu(0);
    // A reference, so that marks() sees the collection as it is after each later toggle and
    // removal.
    const builder::TRunFileCollection& runFiles = builder::State().RunFiles;
    // Checks that the menu's check marks, the collection and the tool tips agree, then gives the
    // marks in list order. Each call thus tests all three places where a mark shows.
    const auto marks = [&] {
        std::vector<bool> shown, kept;
        for (std::size_t i = 0; i < runFiles.Count(); ++i) {
            shown.push_back(popup.IsChecked(3 + static_cast<int>(i)));
            kept.push_back(runFiles.IsTerminal(i));
        }
        EXPECT_EQ(shown, kept);
        for (std::size_t i = 0; i < runFiles.Count(); ++i)
            EXPECT_EQ(popup.ActionAt(3 + static_cast<int>(i))->toolTip().startsWith("Program terminalowy"), kept[i]);
        return kept;
    };
    // only the program that links no display library comes marked
    EXPECT_EQ(marks(), (std::vector<bool>{true, false, false}));

    // Item 4 is okno, at index 1: its mark goes on although the look at the file left it off, so
    // the user's choice wins.
    popup.ActionAt(4)->trigger();
    EXPECT_EQ(marks(), (std::vector<bool>{true, true, false}));
    popup.ActionAt(3)->trigger();
    EXPECT_EQ(marks(), (std::vector<bool>{false, true, false}));
    // the command without a chosen item has no run file to mark
    w->DispatchMenuCommand(builder::CM_RUN_FILE_ITEM);
    EXPECT_EQ(marks(), (std::vector<bool>{false, true, false}));
    popup.ActionAt(5)->trigger();
    EXPECT_EQ(marks(), (std::vector<bool>{false, true, true}));

    // the marks stay through a rebuild of the menu and a removal
    ui::test::OnNextDialog([](ui::Dialog& remove) {
        ui::test::DoubleClickListItem(remove, builder::ID_RUN_FILE_LIST, 0);
        ui::test::Click(remove, ui::IDOK);
    });
    w->DispatchMenuCommand(builder::CM_REMOVE_RUN_FILE);
    EXPECT_EQ(RunFileItems(*w), (Entries{"&Dodaj", "&Usuń", "-", d + "okno", d + "skrypt"}));
    // Before the removal the marks were false, true, true. With konsola gone from index 0, the
    // other two must keep their own marks; marks held by position would give false, true.
    EXPECT_EQ(marks(), (std::vector<bool>{true, true}));

    QMenu* menu = popup.Widget();
    // popup returns at once, while exec would block until the menu closes and the grab would never
    // be reached.
    menu->popup(w->mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(ui::test::WaitUntil([&] { return menu->isVisible(); }));
    popup.ActionAt(4)->trigger(); // one marked, one not
    ui::test::ProcessEvents(50);
    EXPECT_TRUE(ui::test::SaveGrab(menu, ScreenshotPath("run_file_menu_terminal.png")));
    menu->hide();
}

// QMenu by default hides a separator that has nothing after it, and then the popup would lose its
// last line whenever there are no run files.
TEST_F(MainWindowTest, EmptyRunFilePopupShowsItsSeparator)
{
    auto w = Open();
    QMenu* popup = w->GetMenu()->GetSubMenu(0).Widget();
    ASSERT_EQ(RunFileItems(*w), (Entries{"&Dodaj", "&Usuń", "-"}));
    // The menu is really opened, so that the row heights are those of a menu laid out on the
    // screen.
    popup->popup(w->mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(ui::test::WaitUntil([&] { return popup->isVisible(); }));
    // a separator at the end of the popup takes its line, as the last item
    EXPECT_GT(popup->actionGeometry(popup->actions().at(2)).height(), 0);
    popup->hide();
}

// The paths go straight into State and need not exist, for this test is only about the list. A
// double click deletes at once, and Escape does not take it back.
TEST_F(MainWindowTest, RemoveDialogDeletesTheDoubleClickedRunFile)
{
    auto w = Open();
    for (const char* p : {"/app/alfa.exe", "/app/beta.exe", "/app/zeta.exe"})
        builder::State().RunFiles.Insert(p);
    // An insert into the collection does not reach the menu by itself here, so the menu is built
    // anew.
    w->RebuildRunFileMenu();

    ui::test::OnNextDialog([](ui::Dialog& remove) {
        EXPECT_EQ(remove.windowTitle(), "Usuwanie z listy uruchamianych");
        EXPECT_EQ(ListEntries(remove, builder::ID_RUN_FILE_LIST),
                  (Entries{"/app/alfa.exe", "/app/beta.exe", "/app/zeta.exe"}));
        ui::test::SaveGrab(&remove, ScreenshotPath("remove_run_file.png"));
        ui::test::DoubleClickListItem(remove, builder::ID_RUN_FILE_LIST, 1);
        EXPECT_EQ(ListEntries(remove, builder::ID_RUN_FILE_LIST), (Entries{"/app/alfa.exe", "/app/zeta.exe"}));
        ui::test::PressKey(remove, Qt::Key_Escape); // the deletion stays
    });
    w->DispatchMenuCommand(builder::CM_REMOVE_RUN_FILE);
    // No handler left waiting proves that the dialog did open; otherwise the checks inside the
    // handler would have been skipped unnoticed.
    EXPECT_EQ(ui::test::PendingDialogActions(), 0);
    EXPECT_EQ(RunFileItems(*w), (Entries{"&Dodaj", "&Usuń", "-", "/app/alfa.exe", "/app/zeta.exe"}));
}

// With no run files there is nothing to remove, so the command must return without a dialog on the
// screen.
TEST_F(MainWindowTest, RemoveWithEmptyListEndsBeforeItIsShown)
{
    auto w = Open();
    int shown = 0;
    // Should the dialog appear after all, the handler ends it, so that the test fails instead of
    // waiting for a user.
    ui::test::OnNextDialog([&](ui::Dialog& d) {
        ++shown;
        d.EndDialog(ui::IDCANCEL);
    });
    w->DispatchMenuCommand(builder::CM_REMOVE_RUN_FILE);
    EXPECT_EQ(shown, 0);
    // The handler is still queued, which confirms from the other side that no dialog took it.
    EXPECT_EQ(ui::test::PendingDialogActions(), 1);
    EXPECT_EQ(RunFileItems(*w), (Entries{"&Dodaj", "&Usuń", "-"}));
}

TEST_F(MainWindowTest, AboutShowsTheVersion)
{
    auto w = Open();
    // The checks inside the handler run only if the dialog opens, so this flag catches a command
    // that shows nothing.
    bool seen = false;
    ui::test::OnNextDialog([&](ui::Dialog& about) {
        seen = true;
        EXPECT_EQ(about.windowTitle(), "O Sakwator...");
        bool version = false;
        // The version may stand in any control. The cast skips widgets that are no DialogControl
        // and so have no window text to compare.
        for (QWidget* c : about.Controls())
            if (auto* text = dynamic_cast<ui::DialogControl*>(c))
                version = version || text->GetWindowText() == "Sakwator 2.0";
        EXPECT_TRUE(version);
        ui::test::SaveGrab(&about, ScreenshotPath("about.png"));
        ui::test::Click(about, ui::IDOK);
    });
    w->DispatchMenuCommand(builder::CM_ABOUT);
    EXPECT_TRUE(seen);
}

TEST_F(MainWindowTest, HelpIndexOpensTheDocumentBesideTheProgramAtItsStart)
{
    auto w = Open();
    // The recorder must be in place before the command, because it collects the addresses that the
    // help is opened with.
    sktest::HelpRecorder helpOpener;
    std::vector<std::string>& opened = helpOpener.opened;
    std::vector<std::string> boxes;
    sktest::MessageBoxRecorder recorder(&platform::SetMessageBoxHook, [&](const sktest::ShownBox& box) {
        boxes.push_back(box.text);
        return platform::IDOK;
    });
    w->DispatchMenuCommand(builder::CM_HELP_INDEX);
    const std::string help = platform::HelpFilePath(builder::kHelpFile);
    // The whole list is compared: one single opening, and an address that ends with the file name,
    // so the document opens at its start and not at a section.
    EXPECT_EQ(opened, Entries{"file://" + help});
    EXPECT_TRUE(std::filesystem::is_regular_file(help));
    EXPECT_TRUE(boxes.empty());
}

// The window as grabbed: every control where its template puts it, and
// each list's entries drawn in their rows, nothing below them.
TEST_F(MainWindowTest, GrabShowsTheControlsAtTheirPlacesAndTheEntriesInTheirRows)
{
    // Eight entries are made and two of them are set files, which leaves six. Row 1 is [save],
    // behind [grafika]; once it is moved, five entries stay on the left and one is on the right.
    MakeFiles({"prog.exe", "data.dat", "prog.dll", "readme.txt", "test.sk0", "test.sk1"}, {"save", "grafika"});
    auto w = Open();
    ui::test::ClickListItem(*w, builder::ID_NON_UPDATED_LIST, 1);
    ui::test::Click(*w, builder::ID_MOVE_RIGHT);
    // The move has to be painted before the grab, or the picture would still show the old rows.
    ui::test::ProcessEvents();
    const QImage grab = sktest::GrabOf(*w);
    // Comparing with an empty list, rather than asking for a count, makes a failure name the
    // controls that are off.
    EXPECT_EQ(sktest::ControlsOffTheirPlaces(*w, grab), std::vector<std::string>{});
    for (int id : {builder::ID_NON_UPDATED_LIST, builder::ID_UPDATED_LIST}) {
        const auto* list = w->ControlAs<QListView>(id);
        ASSERT_TRUE(list) << id;
        EXPECT_EQ(list->model()->rowCount(), id == builder::ID_UPDATED_LIST ? 1 : 5) << id;
        EXPECT_EQ(sktest::ListEntriesOffTheirRows(*w, *list, grab), std::vector<std::string>{}) << id;
    }
    grab.save(QString::fromStdString(ScreenshotPath("main_window.png")));
}

} // namespace
