/*
 * Builds real Qt dialogs from one shared template and checks how list boxes, combo boxes, edits,
 * static texts and buttons behave in them. Tests drive a control through a thin wrapper bound to a
 * dialog and a control id, and look at the Qt widget behind it when geometry, scroll bars or
 * painted pixels matter. Driver helpers supply clicks, keys and typed text, while handlers mapped
 * on the dialog collect the notification codes that result. Where painting or focus is examined,
 * the dialog must be shown and its events processed before anything is measured.
 */
#include "ui/control_objects.h"
#include "ui/dialog.h"
#include "ui/standard_controls.h"
#include "ui/wrapped_text.h"
#include "support/dialog_driver.h"

#include <QAbstractItemView>
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QScreen>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>

#include <string>
#include <vector>

namespace {

using namespace ui;

// Ids matter more than positions here, because the tests pick controls by the styles that set them
// apart. List 201 sorts and 202 does not, though both have the same size; combo 203 can be edited
// and sorts, while 205 is a plain drop-down list in insertion order. WS_GROUP on 301 and 303
// splits the four radio buttons into two pairs. Box 305 lacks the automatic style that 306 has.
// Edit 204 also serves as a place to park the focus away from the control under test.
const DialogTemplate kControls{
    .name = "KONTROLKI",
    .cx = 200,
    .cy = 140,
    .controls = {
        {201, "listbox", "", 5, 5, 60, 60, LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER},
        {202, "listbox", "", 70, 5, 60, 60, LBS_NOTIFY | WS_VSCROLL | WS_BORDER},
        {203, "combobox", "", 5, 70, 60, 50, CBS_DROPDOWN | CBS_AUTOHSCROLL | CBS_SORT},
        {204, "edit", "", 70, 70, 60, 12, WS_BORDER | ES_AUTOHSCROLL},
        {205, "combobox", "", 140, 5, 50, 50, CBS_DROPDOWNLIST},
        {301, "button", "Pierwszy", 140, 70, 50, 10, WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON},
        {302, "button", "Drugi", 140, 82, 50, 10, BS_AUTORADIOBUTTON},
        {303, "BorRadio", "Trzeci", 140, 94, 50, 10, WS_GROUP | BS_AUTORADIOBUTTON},
        {304, "BorRadio", "Czwarty", 140, 106, 50, 10, BS_AUTORADIOBUTTON},
        {305, "button", "Ręczny", 70, 90, 60, 10, BS_CHECKBOX},
        {306, "BorCheck", "Samo", 70, 104, 60, 10, BS_AUTOCHECKBOX},
        {307, "BorStatic", "", 5, 125, 60, 8, SS_LEFTNOWORDWRAP | SS_NOPREFIX},
    }};

std::vector<std::string> Entries(const ListBox& list)
{
    // Reads back through the wrapper, so the result is in display order. A wrapper without a
    // control reports a count of -1, which makes the loop run zero times and gives an empty
    // vector.
    std::vector<std::string> all;
    for (int i = 0; i < list.GetCount(); ++i)
        all.push_back(list.GetString(i));
    return all;
}

using Strings = std::vector<std::string>;

TEST(ListBoxTest, SortedListsInsertInOrderWithoutRegardToCase)
{
    Dialog dialog(nullptr, kControls);
    ListBox sorted(&dialog, 201);
    for (const char* name : {"zeta.exe", "Alfa.exe", "[..]", "beta.exe", "alfa.exe", "Łódź"})
        sorted.AddString(name);
    // "Alfa.exe" and "alfa.exe" compare as equal, so they keep the order in which they were added.
    // The bracketed entry comes before the letters and "Łódź" after "zeta.exe".
    EXPECT_EQ(Entries(sorted), (Strings{"[..]", "Alfa.exe", "alfa.exe", "beta.exe", "zeta.exe", "Łódź"}));
    // The equal "beta.exe" stands at index 3, so the new entry goes to 4 and that index is
    // returned.
    EXPECT_EQ(sorted.AddString("BETA.exe"), 4) << "after the equal one already there";

    ListBox plain(&dialog, 202);
    for (const char* name : {"zeta", "alfa"})
        plain.AddString(name);
    // Inserting at 1 pushes "alfa" to 2. An index of -1 then means the end, so "koniec" lands at
    // 3, and that position is the return value.
    plain.InsertString("środek", 1);
    EXPECT_EQ(plain.InsertString("koniec", -1), 3);
    EXPECT_EQ(Entries(plain), (Strings{"zeta", "środek", "alfa", "koniec"}));
    // The length counts characters: "środek" has 6 of them but takes 7 bytes in UTF-8.
    EXPECT_EQ(plain.GetStringLen(1), 6);
    // With four entries, index 9 lies past the end. The insertion is refused with -1 rather than
    // moved to the last place.
    EXPECT_EQ(plain.InsertString("za daleko", 9), -1);
}

TEST(ListBoxTest, ShowsWholeEntriesOfOneLineEach)
{
    Dialog dialog(nullptr, kControls);
    auto* list = dialog.ControlAs<ListBoxControl>(201);
    ListBox(&dialog, 201).AddString("alfa");
    ListBox(&dialog, 201).AddString("beta");
    const int entry = list->EntryHeight();
    EXPECT_EQ(entry, list->fontMetrics().height());
    // The distance between the tops of two neighbouring rows is the real row pitch, so this also
    // catches spacing added between rows, which the entry height alone would not show.
    EXPECT_EQ(list->visualRect(list->model()->index(1, 0)).top() - list->visualRect(list->model()->index(0, 0)).top(),
              entry);
    // The list shrinks from its template height to a whole number of rows, by less than one row.
    // With a template height of 120, rows of 16 and a frame of 1, it would be 7 * 16 + 2 = 114:
    // above 120 - 16 = 104, and an eighth row would need 130.
    const int templateHeight = dialog.MapDialogRect(0, 0, 60, 60).height();
    EXPECT_LE(list->height(), templateHeight);
    EXPECT_GT(list->height(), templateHeight - entry);
    EXPECT_EQ((list->height() - 2 * list->frameWidth()) % entry, 0);
}

// Entries that begin alike and are wider than the list lose their middle,
// so that their ends tell them apart; the tooltip and a screen reader get
// them whole.
TEST(ListBoxTest, EntriesWiderThanTheListLoseTheirMiddleAndShowWholeInATooltip)
{
    Dialog dialog(nullptr, kControls);
    auto* list = dialog.ControlAs<ListBoxControl>(202);
    ListBox entries(&dialog, 202);
    entries.AddString("krótki.exe");
    entries.AddString("[katalog_z_bardzo_długą_nazwą_11]");
    entries.AddString("[katalog_z_bardzo_długą_nazwą_12]");
    dialog.show();
    ASSERT_TRUE(ui::test::WaitUntil([&] { return list->isVisible(); }));
    ui::test::ProcessEvents();

    const auto rect = [&](int index) { return list->visualRect(list->model()->index(index, 0)); };
    EXPECT_FALSE(list->IsCut(0));
    EXPECT_TRUE(list->IsCut(1));
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0); // nothing to scroll to
    // The row is as wide as the viewport and not as its text, which leaves the text to be
    // shortened inside it.
    EXPECT_EQ(rect(1).width(), list->viewport()->width());
    // The two rows differ, at their ends: the first part of the text
    // alone would draw them alike.
    const QImage shown = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect first = rect(1), second = rect(2);
    // The grabbed image is measured in device pixels but the row rectangles in logical ones, so
    // the coordinates below are scaled by this ratio before cropping.
    const int dpr = qRound(shown.devicePixelRatio());
    const auto row = [&](QRect r, int from, int to) {
        return shown.copy((r.left() + from) * dpr, r.top() * dpr, (to - from) * dpr, r.height() * dpr);
    };
    const int half = first.width() / 2;
    // Both names start with the same characters, so their left halves must match pixel for pixel.
    // The differing "11" and "12" sit at the end and can show only in the right halves.
    EXPECT_EQ(row(first, 0, half), row(second, 0, half));
    EXPECT_NE(row(first, half, first.width()), row(second, half, first.width()));

    // Sends the help event straight to the viewport instead of waiting for the mouse to rest
    // there. The answer is read from QToolTip, which is shared by the whole application, so an
    // empty string means that no tip is visible at all.
    const auto tipAt = [&](int index) {
        const QPoint at = rect(index).center();
        QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &help);
        ui::test::ProcessEvents(20);
        return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
    };
    // The entry that fits is asked first, while no tip from another row is open that could be
    // mistaken for its own.
    EXPECT_EQ(tipAt(0), "");
    EXPECT_EQ(tipAt(2), "[katalog_z_bardzo_długą_nazwą_12]");
    QToolTip::hideText();
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list);
    // One accessible child stands for each of the three entries. The assertion guards the child
    // access on the next line.
    ASSERT_TRUE(view && view->childCount() == 3);
    EXPECT_EQ(view->child(2)->text(QAccessible::Name).toStdString(), "[katalog_z_bardzo_długą_nazwą_12]");
}

// A list far longer than it shows: the scroll range follows the entries,
// keys move by rows and by pages, a click picks the row drawn under it, and
// a scrolled list draws what a list holding only the rows shown draws.
TEST(ListBoxTest, ALongListScrollsMovesByKeysAndDrawsTheRowsItHoldsThere)
{
    Dialog dialog(nullptr, kControls);
    auto* view = dialog.ControlAs<ListBoxControl>(202);
    // List 201 has the same size as 202, so a few rows copied into it can be compared with what
    // 202 draws.
    ListBox list(&dialog, 202), copy(&dialog, 201);
    // Starting at 1000 keeps the numbers four digits long up to 1999, so the alphabetical order
    // equals the numeric one. The copy goes into a sorting list and would otherwise come out in
    // another order.
    const auto name = [](int i) { return "plik" + std::to_string(1000 + i) + ".dat"; };
    std::vector<ListItem> items;
    for (int i = 0; i < 1000; ++i)
        items.push_back({name(i), i});
    list.AddStrings(items);
    dialog.show();
    ASSERT_TRUE(test::WaitUntil([&] { return view->isVisible(); }));
    const int shown = view->RowsShown();
    ASSERT_LT(shown, 100);
    // The scroll bar counts rows, not pixels. If 7 rows fit, the largest position is 1000 - 7 =
    // 993, which puts the last entry on the bottom row.
    EXPECT_EQ(view->verticalScrollBar()->maximum(), 1000 - shown);

    list.SetSelIndex(0);
    const auto press = [&](int key) {
        test::KeyDown(view, key);
        return list.GetSelIndex();
    };
    EXPECT_EQ(press(Qt::Key_Down), 1);
    // The selection was at 1 and a page moves it by one row less than is shown: with 7 rows, 1 + 6
    // = 7. Going back from the end gives 999 - 6 = 993 in the same way.
    EXPECT_EQ(press(Qt::Key_PageDown), shown) << "a page less one row";
    EXPECT_EQ(press(Qt::Key_End), 999);
    EXPECT_EQ(press(Qt::Key_PageUp), 999 - (shown - 1));
    EXPECT_EQ(press(Qt::Key_Home), 0);
    // At the first entry the key has nowhere to go and the selection stays, without wrapping to
    // the end.
    EXPECT_EQ(press(Qt::Key_Up), 0);

    // Rebuilds the rows now visible in the second list and compares the pixels of the two
    // viewports. The focus goes to the edit first, since a focus mark in one of the lists would
    // make them differ.
    const auto drawnAsTheRowsShown = [&] {
        dialog.SetFocusTo(204);
        test::ProcessEvents();
        const int top = view->indexAt(QPoint(1, 1)).row();
        copy.ClearList();
        for (int i = top; i <= top + shown && i < list.GetCount(); ++i) // one more: a scroll bar too
            copy.AddString(list.GetString(i));
        // The selection is moved into the copy's own numbering: with row 944 on top, entry 950
        // becomes 6. A selection above the top row is out of sight, so the copy gets none.
        copy.SetSelIndex(list.GetSelIndex() >= top ? list.GetSelIndex() - top : -1);
        test::ProcessEvents();
        // What the window shows, not the rows painted anew: scrolled and
        // partly repainted pixels count.
        const QImage screen = dialog.screen()->grabWindow(dialog.winId()).toImage();
        // Crops a viewport out of the picture of the dialog, leaving out frames and scroll bars.
        // The scroll bars of the two lists differ in range and position and must not take part in
        // the comparison.
        const auto shownOf = [&](QWidget* viewport) {
            return screen.copy(QRect(viewport->mapTo(&dialog, QPoint(0, 0)), viewport->size()));
        };
        return shownOf(view->viewport()) == shownOf(copy.Widget()->viewport());
    };
    test::ClickListItem(dialog, 202, 950);
    EXPECT_EQ(list.GetSelIndex(), 950);
    // The row must lie in the viewport completely; a selected entry that is cut at the edge would
    // fail here.
    EXPECT_TRUE(view->viewport()->rect().contains(view->visualRect(view->model()->index(950, 0))));
    EXPECT_TRUE(drawnAsTheRowsShown());
    list.DeleteString(view->indexAt(QPoint(1, 1)).row() + 1); // the rows below it move up
    EXPECT_TRUE(drawnAsTheRowsShown());
    // The index is read again because the deletion further up has already moved the selected entry
    // from 950 to 949.
    list.DeleteString(list.GetSelIndex()); // the last row shown: the list moves on by one
    EXPECT_TRUE(drawnAsTheRowsShown());

    // The list was scrolled far down when its entries disappeared from the front. With three left
    // there is no scroll range, so the view must come back to row 0 and not keep an offset past
    // the end.
    while (list.GetCount() > 3)
        list.DeleteString(0);
    EXPECT_EQ(view->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(view->visualRect(view->model()->index(0, 0)).top(), 0);
    EXPECT_TRUE(drawnAsTheRowsShown());
}

TEST(StaticTest, AOneLinePathTooLongLosesItsMiddleAndShowsWholeInTheTooltip)
{
    Dialog dialog(nullptr, kControls);
    auto* label = dialog.ControlAs<StaticControl>(307);
    ASSERT_TRUE(label);
    dialog.SetDlgItemText(307, "/home");
    // A text that fits gets no tooltip, so the tip appears only when there is something hidden to
    // show.
    EXPECT_FALSE(label->IsCut());
    EXPECT_TRUE(label->toolTip().isEmpty());
    const std::string path = "/home/użytkownik/programy/gry/wielka_przygoda/wersja2";
    dialog.SetDlgItemText(307, path);
    EXPECT_TRUE(label->IsCut());
    EXPECT_EQ(label->toolTip().toStdString(), path);
    // Shortening affects the painting alone: the dialog still returns the whole path, so code that
    // reads it back gets a usable value.
    EXPECT_EQ(dialog.GetDlgItemText(307), path);
    // Both ends are painted: the start on the left, the end reaching the right side.
    const QImage image = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Looks for a dark pixel, with a grey value below 64, in the columns from "from" up to but not
    // including "to". Lighter edge pixels of smoothed letters do not count as ink.
    const auto inkIn = [&](int from, int to) {
        for (int x = from; x < to; ++x)
            for (int y = 0; y < image.height(); ++y)
                if (qGray(image.pixel(x, y)) < 64)
                    return true;
        return false;
    };
    EXPECT_TRUE(inkIn(0, 4));
    // The right end gets 8 columns of tolerance, since a text shortened by whole characters need
    // not reach the last pixel.
    EXPECT_TRUE(inkIn(image.width() - 8, image.width()));
}

TEST(StaticTest, WrappedTextKeepsItsLineEndsAndBreaksOnlyWhatDoesNotFit)
{
    const QFont font;
    // The height of a single line is the unit for the checks below, which keeps them independent
    // of the font in use.
    const int one = ui::WrappedTextHeight(font, 400, "alfa");
    // "\r\n" must count as one line end. Taken as two, it would add an empty line and give a
    // height of 3 * one.
    for (const char* twoLines : {"alfa\r\nbeta", "alfa\nbeta", "alfa\rbeta"})
        EXPECT_EQ(ui::WrappedTextHeight(font, 400, twoLines), 2 * one) << twoLines;
    EXPECT_EQ(ui::WrappedTextHeight(font, 400, "alfa beta"), one);
    // A word wider than the line is broken rather than cut off.
    const int narrow = QFontMetrics(font).horizontalAdvance("alfabeta") / 2;
    EXPECT_GE(ui::WrappedTextHeight(font, narrow, "alfabetagamma"), 2 * one);
}

TEST(ListBoxTest, DeleteFindSelectAndClear)
{
    Dialog dialog(nullptr, kControls);
    ListBox list(&dialog, 202);
    for (const char* name : {"prog.exe", "setup.exe", "Prog.sk0", "readme"})
        list.AddString(name);

    EXPECT_EQ(list.FindString("PROG"), 0);
    // The search from index 0 looks at 1 and then finds "Prog.sk0" at 2. Starting from 2 it passes
    // 3, goes round to the top and finds "prog.exe" at 0.
    EXPECT_EQ(list.FindString("prog", 0), 2) << "the search starts after the index given";
    EXPECT_EQ(list.FindString("prog", 2), 0) << "and wraps round";
    EXPECT_EQ(list.FindExactString("PROG.EXE"), 0);
    EXPECT_EQ(list.FindExactString("prog"), -1);

    EXPECT_EQ(list.GetSelIndex(), -1);
    EXPECT_TRUE(list.SetSelIndex(1));
    EXPECT_EQ(list.GetSelString(), "setup.exe");
    // Four entries end at index 3, so 4 is refused and the earlier selection stays. By contrast,
    // -1 is a valid argument that clears the selection and reports success.
    EXPECT_FALSE(list.SetSelIndex(4));
    EXPECT_EQ(list.GetSelIndex(), 1);
    EXPECT_TRUE(list.SetSelIndex(-1));
    EXPECT_EQ(list.GetSelIndex(), -1);

    list.SetSelIndex(2);
    // The return value is the number of entries left. Removing index 0 shifts the selected
    // "Prog.sk0" from 2 to 1, so the selection follows the entry and not the number.
    EXPECT_EQ(list.DeleteString(0), 3);
    EXPECT_EQ(list.GetSelString(), "Prog.sk0") << "the selected entry stays selected";
    list.AddString("prog.exe");
    EXPECT_EQ(list.GetSelIndex(), 1);
    EXPECT_EQ(list.DeleteString(1), 3);
    EXPECT_EQ(list.GetSelIndex(), -1) << "deleting the selected entry leaves no selection";
    list.SetSelIndex(2);
    EXPECT_EQ(list.DeleteString(2), 2);
    EXPECT_EQ(list.GetSelIndex(), -1) << "nor when it was the last";
    list.ClearList();
    for (const char* name : {"prog.exe", "setup.exe", "Prog.sk0", "readme"})
        list.AddString(name);
    EXPECT_EQ(list.DeleteString(1), 3);
    // After the previous deletion three entries remain, so index 3 is just past the end and yields
    // -1 instead of a count.
    EXPECT_EQ(list.DeleteString(3), -1);
    EXPECT_EQ(Entries(list), (Strings{"prog.exe", "Prog.sk0", "readme"}));
    list.ClearList();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetString(0), "");

    // No control has the id 999. The wrapper can still be built and used, and its calls answer -1,
    // which differs from the count of 0 that an empty list gives.
    ListBox missing(&dialog, 999);
    EXPECT_EQ(missing.GetCount(), -1);
    EXPECT_EQ(missing.AddString("x"), -1);
}

TEST(ListBoxTest, ItemDataStaysWithItsEntry)
{
    Dialog dialog(nullptr, kControls);
    ListBox list(&dialog, 201); // sorted: later entries move earlier ones
    // The index returned by AddString is used at once, because the next sorted insertion may shift
    // it. Here "m" starts at 0 and "z" at 1; adding "a" moves them to 1 and 2, and the data 7 and
    // 9 must move along.
    list.SetItemData(list.AddString("m"), 7);
    list.SetItemData(list.AddString("z"), 9);
    EXPECT_EQ(list.GetItemData(list.AddString("a")), 0) << "an entry without data holds 0";
    EXPECT_EQ(list.GetItemData(1), 7);
    EXPECT_EQ(list.GetItemData(2), 9);
    list.DeleteString(1);
    EXPECT_EQ(list.GetItemData(1), 9);
    // Past the end, reading yields -1, so a caller who stores -1 as data cannot tell the two cases
    // apart.
    EXPECT_EQ(list.GetItemData(5), -1);
    EXPECT_FALSE(list.SetItemData(5, 1));
}

TEST(ListBoxTest, ManyEntriesAtOnceGoWhereOneByOneWouldWithTheirDataAndTheWidestMeasured)
{
    const Strings before{"m.dat", "B.exe", "[save]", "zz"};
    // The first batch mixes entries equal to existing ones, with and without a difference in case,
    // and texts whose width does not follow their length: eight narrow letters, eight wide ones,
    // and an "e" carrying five combining accents.
    const Strings batches[] = {
        {"b.exe", "iiiiiiii", "WWWWWWWW", "[save]", "Ąż.txt", "a", "zz", "e\u0301\u0301\u0301\u0301\u0301x"},
        {"a", "C.exe", "n", "zzz"}, // in order already
    };
    for (const Strings& batch : batches) {
        for (const int id : {201, 202}) {
            // Each variant gets its own dialog, so the same control id can be used for both and
            // the two lists share nothing.
            Dialog one(nullptr, kControls), many(nullptr, kControls);
            ListBox oneByOne(&one, id), atOnce(&many, id);
            for (std::size_t i = 0; i < before.size(); ++i) {
                oneByOne.SetItemData(oneByOne.AddString(before[i]), static_cast<long>(i));
                atOnce.SetItemData(atOnce.AddString(before[i]), static_cast<long>(i));
            }
            // The selection is made before the batch arrives. In the sorted list index 1 is
            // "B.exe", and the batch puts "a" in front of it, so inserting at once must carry the
            // selection along just as single insertions do.
            oneByOne.SetSelIndex(1);
            atOnce.SetSelIndex(1);
            std::vector<ListItem> items;
            for (std::size_t i = 0; i < batch.size(); ++i) {
                // Batch data starts at 10 to stay clear of the 0 to 3 given before. This tells
                // equal texts apart: in the first batch the old "zz" holds 3 and the new one 16,
                // so a wrong order between them shows in the data though the texts match.
                oneByOne.SetItemData(oneByOne.AddString(batch[i]), static_cast<long>(10 + i));
                items.push_back({batch[i], static_cast<long>(10 + i)});
            }
            atOnce.AddStrings(items);
            EXPECT_EQ(Entries(atOnce), Entries(oneByOne)) << id;
            EXPECT_EQ(atOnce.GetSelString(), oneByOne.GetSelString()) << id;
            for (int i = 0; i < oneByOne.GetCount(); ++i)
                EXPECT_EQ(atOnce.GetItemData(i), oneByOne.GetItemData(i)) << id << " " << i;

            // TakeAll hands over the entries in display order with their data and leaves the list
            // empty and without a selection. The size is asserted next because the loop indexes
            // the result.
            const std::vector<ListItem> taken = atOnce.TakeAll();
            EXPECT_EQ(atOnce.GetCount(), 0);
            EXPECT_EQ(atOnce.GetSelIndex(), -1);
            ASSERT_EQ(static_cast<int>(taken.size()), oneByOne.GetCount());
            for (int i = 0; i < oneByOne.GetCount(); ++i) {
                EXPECT_EQ(taken[static_cast<std::size_t>(i)].text, oneByOne.GetString(i));
                EXPECT_EQ(taken[static_cast<std::size_t>(i)].data, oneByOne.GetItemData(i));
            }
        }
    }
}

// The keyboard focus shows on the controls that Qt leaves plain: an empty
// list (where the first entry would be) and a drop-down list (around its text).
TEST(FocusTest, AnEmptyListAndADropDownListShowTheFocus)
{
    Dialog dialog(nullptr, kControls);
    // These wrappers are temporary: the entry and the selection live in the control, not in the
    // wrapper. The combo needs a text for the focus to be drawn around, while list 201 is left
    // empty on purpose.
    ComboBox(&dialog, 205).AddString("ARJ");
    ComboBox(&dialog, 205).SetSelIndex(0);
    dialog.show();
    ASSERT_TRUE(ui::test::WaitUntil([&] { return dialog.isVisible(); }));
    for (const int id : {201, 205}) {
        SCOPED_TRACE(id);
        QWidget* control = dialog.Control(id);
        // The focus is moved away first, so that the reference picture is certain to show the
        // control without it. The waits are needed because focus changes may arrive later than the
        // call.
        dialog.SetFocusTo(204);
        ASSERT_TRUE(ui::test::WaitUntil([&] { return !control->hasFocus(); }));
        const QImage without = control->grab().toImage();
        dialog.SetFocusTo(id);
        ASSERT_TRUE(ui::test::WaitUntil([&] { return control->hasFocus(); }));
        EXPECT_NE(control->grab().toImage(), without);
    }
}

TEST(ComboBoxTest, SetTextSelectsAnEntryThatBeginsWithItElseFillsTheEdit)
{
    Dialog dialog(nullptr, kControls);
    // The third argument is a buffer size that includes the terminating zero, so plain GetText
    // returns at most 8 characters.
    ComboBox names(&dialog, 203, 9);
    names.SetText("BezNazwy");
    EXPECT_EQ(names.GetText(), "BezNazwy");
    EXPECT_EQ(names.GetSelIndex(), -1);
    for (const char* name : {"setup", "prog", "program"})
        names.AddString(name);
    EXPECT_EQ(names.GetText(), "BezNazwy") << "adding entries leaves the edit alone";
    EXPECT_EQ(names.GetString(0), "prog");

    // The sorted entries are "prog", "program" and "setup". Both of the first two begin with
    // "prog" and the first one wins; "set" further down selects index 2 and the text becomes the
    // full "setup".
    names.SetText("prog");
    EXPECT_EQ(names.GetSelIndex(), 0);
    EXPECT_EQ(names.GetText(), "prog");
    EXPECT_EQ(names.Widget()->lineEdit()->selectedText(), "prog");

    names.SetText("set");
    EXPECT_EQ(names.GetSelIndex(), 2);
    EXPECT_EQ(names.GetText(), "setup");

    names.SetText("verylongname");
    EXPECT_EQ(names.GetSelIndex(), -1);
    EXPECT_EQ(names.GetText(), "verylong") << "room for 9 with the terminating zero";
    // The limit cuts what is read, not what is kept: a larger size passed to the call returns the
    // whole text.
    EXPECT_EQ(names.GetText(20), "verylongname");
    EXPECT_EQ(names.Widget()->lineEdit()->selectedText(), "verylongname");

    names.Widget()->lineEdit()->clear();
    // Execute blocks until the dialog ends, so the typing is registered beforehand and runs from
    // inside it. The action must end the dialog, or Execute would not return.
    test::OnNextDialog([&](Dialog&) {
        test::TypeText(dialog, 203, "pr");
        dialog.EndDialog(IDOK);
    });
    dialog.Execute();
    EXPECT_EQ(names.GetText(), "pr") << "typing completes nothing";
    names.AddString("prog");
    EXPECT_EQ(names.GetCount(), 4) << "equal entries are kept";
}

TEST(ComboBoxTest, UserChoiceNotifiesAndADropDownListHasNoEdit)
{
    Dialog dialog(nullptr, kControls);
    int changes = 0;
    dialog.MapChildNotify(205, CBN_SELCHANGE, [&] { ++changes; });
    ComboBox packers(&dialog, 205);
    for (const char* name : {"ARJ", "ZIP", "RAR"})
        packers.AddString(name);
    EXPECT_EQ(packers.GetString(2), "RAR") << "not sorted";
    EXPECT_EQ(packers.Widget()->lineEdit(), nullptr);
    packers.SetSelIndex(1);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(packers.GetText(), "ZIP");
    // Qt emits activated for a choice made by the user and not for a change made by the program,
    // so emitting it by hand stands in for picking an entry.
    emit packers.Widget()->activated(2);
    EXPECT_EQ(changes, 1);
}

TEST(ComboBoxTest, OpeningAndClosingTheListNotify)
{
    Dialog dialog(nullptr, kControls);
    std::vector<int> codes;
    // MapChild passes on every code of the control, so the vector may hold others besides the one
    // looked for. The checks therefore search or count instead of comparing the whole vector.
    dialog.MapChild(205, [&](int code) { codes.push_back(code); });
    ComboBox packers(&dialog, 205);
    for (const char* name : {"ARJ", "ZIP", "RAR"})
        packers.AddString(name);
    dialog.show();
    test::Click(packers.Widget());
    ASSERT_TRUE(packers.Widget()->view()->isVisible());
    EXPECT_NE(std::find(codes.begin(), codes.end(), CBN_DROPDOWN), codes.end());
    codes.clear();
    packers.Widget()->hidePopup();
    packers.Widget()->hidePopup(); // already closed: no second closing
    EXPECT_EQ(std::count(codes.begin(), codes.end(), CBN_CLOSEUP), 1);
}

TEST(EditTest, TextSelectionLimitAndCharacters)
{
    Dialog dialog(nullptr, kControls);
    // A size of 6 leaves room for 5 characters and the terminating zero; a size of -1 passed to
    // GetText lifts the limit.
    Edit edit(&dialog, 204, 6);
    int changes = 0;
    dialog.MapChildNotify(204, EN_CHANGE, [&] { ++changes; });
    edit.SetText("żółw.exe");
    // Unlike selecting in a list or a combo box, setting the text from the program does notify,
    // once for the whole text.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(edit.GetTextLen(), 8);
    EXPECT_EQ(edit.GetText(), "żółw.") << "five characters, not bytes";
    EXPECT_EQ(edit.GetText(-1), "żółw.exe");

    int start = -1, end = -1;
    edit.SelectAll();
    edit.GetSelection(start, end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, 8));
    edit.SetSelection(1, 3);
    edit.GetSelection(start, end);
    // The end is exclusive: 1 to 3 covers the characters at 1 and 2, which are "ół". Positions
    // count characters, as the length of 8 above does.
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(1, 3));
    EXPECT_EQ(edit.Widget()->selectedText(), "ół");

    // The limit applies to typing. The field is emptied first so that all four places are free,
    // and the last two of the six letters are dropped.
    edit.LimitText(4);
    edit.Clear();
    test::TypeText(dialog, 204, "abcdef");
    EXPECT_EQ(edit.GetText(-1), "abcd");
}

TEST(ButtonTest, AutomaticRadioButtonsExcludeEachOtherWithinTheirGroup)
{
    Dialog dialog(nullptr, kControls);
    dialog.show();
    test::Click(dialog, 301);
    test::Click(dialog, 303);
    EXPECT_EQ(dialog.IsDlgButtonChecked(301), BST_CHECKED) << "303 starts another group";
    EXPECT_EQ(dialog.IsDlgButtonChecked(303), BST_CHECKED);
    // Checking 302 clears 301, and 304 clears 303, without either pair touching the other.
    test::Click(dialog, 302);
    test::Click(dialog, 304);
    EXPECT_EQ(dialog.IsDlgButtonChecked(301), BST_UNCHECKED);
    EXPECT_EQ(dialog.IsDlgButtonChecked(302), BST_CHECKED);
    EXPECT_EQ(dialog.IsDlgButtonChecked(303), BST_UNCHECKED);
    EXPECT_EQ(dialog.IsDlgButtonChecked(304), BST_CHECKED);

    dialog.CheckRadioButton(301, 302, 301);
    EXPECT_EQ(dialog.IsDlgButtonChecked(301), BST_CHECKED);
    EXPECT_EQ(dialog.IsDlgButtonChecked(302), BST_UNCHECKED);
    dialog.CheckDlgButton(301, BST_UNCHECKED);
    EXPECT_EQ(dialog.IsDlgButtonChecked(301), BST_UNCHECKED) << "the program may clear a group";
}

TEST(ButtonTest, OnlyAutomaticCheckBoxesToggleWhenClicked)
{
    Dialog dialog(nullptr, kControls);
    std::vector<int> clicked;
    dialog.MapChild(305, [&](int code) { clicked.push_back(code); });
    dialog.MapChild(306, [&](int code) { clicked.push_back(code); });
    dialog.show();
    test::Click(dialog, 305);
    // A click on a box that is not automatic sends its notification but leaves the state alone;
    // the program has to set it, as the next line does.
    EXPECT_EQ(dialog.IsDlgButtonChecked(305), BST_UNCHECKED);
    dialog.CheckDlgButton(305, BST_CHECKED);
    EXPECT_EQ(dialog.IsDlgButtonChecked(305), BST_CHECKED);
    test::Click(dialog, 306);
    EXPECT_EQ(dialog.IsDlgButtonChecked(306), BST_CHECKED);
    test::Click(dialog, 306);
    EXPECT_EQ(dialog.IsDlgButtonChecked(306), BST_UNCHECKED);
    // One code came from the click on 305 and two from those on 306. Setting 305 with
    // CheckDlgButton added none, or there would be four.
    EXPECT_EQ(clicked, (std::vector<int>{BN_CLICKED, BN_CLICKED, BN_CLICKED}));
}

} // namespace
