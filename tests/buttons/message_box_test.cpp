/*
 * Opens real message boxes through MESSAGEBOX and answers them from a queued action, since the
 * call returns only once the box has been closed. Show queues the action, makes the call and
 * clears what is left; Look records the box's contents before it is answered. Other tests cover
 * types without a template, the exported entry point and the hook that answers without a window.
 * The last ones examine grabbed pictures for misplaced controls, spilled text and boxes that must
 * grow.
 */
#include "buttons/guzik_button.h"
#include "buttons/guzikbox.h"
#include "buttons/message_box.h"
#include "buttons/message_box_hook.h"
#include "buttons/message_box_templates.h"
#include "support/grab_checks.h"
#include "support/message_boxes.h"
#include "support/temp_dir.h"
#include "ui/dialog.h"
#include "support/dialog_driver.h"
#include "ui/wrapped_text.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QWindow>

#include <dlfcn.h>

#include <functional>
#include <string>
#include <vector>

using namespace guzikbox;

namespace {

struct Seen {
    std::string title, text;
    std::vector<int> buttons; // left to right
    std::vector<std::string> buttonTexts;
    // Stays 0 when the box has no icon control.
    int icon = 0;
    int focused = -1;
    int focusedAfterPaint = -1;
    std::vector<int> defaults; // buttons with the default frame
};

Seen Look(ui::Dialog& box)
{
    Seen seen;
    seen.title = box.windowTitle().toStdString();
    seen.text = box.GetDlgItemText(34);
    std::vector<GuzikButton*> buttons;
    for (QWidget* control : box.Controls()) {
        const int id = ui::ControlId(control);
        if (auto* button = dynamic_cast<GuzikButton*>(control))
            buttons.push_back(button);
        else if (id >= 901 && id <= 904)
            seen.icon = id;
    }
    // Sorted by position, so the expected lists describe what the user sees and not the order in
    // which the controls were created.
    std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
    for (GuzikButton* b : buttons) {
        seen.buttons.push_back(ui::ControlId(b));
        seen.buttonTexts.push_back(b->GetWindowText());
        if (b->StateBits() & kStateDefault)
            seen.defaults.push_back(ui::ControlId(b));
    }
    seen.focused = box.FocusedControlId();
    // Paints the box and lets pending events run between the two focus readings, so that a focus
    // change caused by painting shows up as a difference.
    box.repaint();
    box.grab();
    ui::test::ProcessEvents(30);
    seen.focusedAfterPaint = box.FocusedControlId();
    return seen;
}

using Action = std::function<void(ui::Dialog&)>;

int Show(unsigned type, Action act, Seen* seen = nullptr)
{
    // Has to be queued before the call, which does not return while the box is open. The lambda
    // copies the action and the pointer; the Seen object itself must outlive the call.
    ui::test::OnNextDialog([=](ui::Dialog& box) {
        if (seen)
            *seen = Look(box);
        act(box);
    });
    const int result = MESSAGEBOX(nullptr, "Czy usunąć spakowane pliki?", "Sakwator", type);
    // If no box opened, the action is still waiting and would otherwise answer the next test's
    // dialog.
    ui::test::ClearDialogActions();
    return result;
}

Action ClickOn(int id)
{
    return [id](ui::Dialog& box) { ui::test::Click(box, id); };
}
Action Key(int key)
{
    return [key](ui::Dialog& box) { ui::test::PressKey(box, key); };
}
Action Close()
{
    return [](ui::Dialog& box) { ui::test::CloseWindow(&box); };
}

} // namespace

TEST(MessageBox, ShowsTheTemplateOfTheType)
{
    struct Case {
        unsigned type;
        std::vector<int> buttons;
        std::vector<std::string> texts;
        int icon;
        int focused;
    };
    const std::vector<Case> cases = {
        {0x24, {6, 7}, {"&T", "&N"}, 902, 6},
        {0x23, {6, 7, 2}, {"&T", "&N", ""}, 902, 6},
        {0x223, {6, 7, 2}, {"&T", "&N", ""}, 902, 2},
        {0x30, {1}, {""}, 903, 1},
        {0x1030, {1}, {""}, 903, 1}, // the modality bits are ignored
        {0x100, {1}, {""}, 0, 1},    // no default entry: the dialog manager focuses OK
        {0x12, {3, 4, 5}, {"&A", "&R", "&I"}, 901, 3},
        {0x45, {4, 2}, {"&R", ""}, 904, 4},
        {0x101, {1, 2}, {"", ""}, 0, 2},
    };
    // Clicking the first button serves only to close the box; what it returns is checked in the
    // Results test.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.type);
        Seen seen;
        Show(c.type, ClickOn(c.buttons.front()), &seen);
        EXPECT_EQ(seen.title, "Sakwator");
        EXPECT_EQ(seen.text, "Czy usunąć spakowane pliki?");
        EXPECT_EQ(seen.buttons, c.buttons);
        EXPECT_EQ(seen.buttonTexts, c.texts);
        EXPECT_EQ(seen.icon, c.icon);
        EXPECT_EQ(seen.focused, c.focused);
        EXPECT_EQ(seen.focusedAfterPaint, c.focused); // painting moves no focus
        // Comparing with a one-element list also proves that exactly one button has the default
        // frame, and that it is the focused one.
        EXPECT_EQ(seen.defaults, std::vector<int>{c.focused});
    }
}

TEST(MessageBox, Results)
{
    struct Case {
        unsigned type;
        const char* what;
        Action act;
        int result;
    };
    // Esc and Close give 2 even where the box has no button 2, as with 0x24 and 0x30. Letters work
    // with and without Alt, and Enter follows the default digit: 0x24 gives 6, 0x124 gives 7.
    const std::vector<Case> cases = {
        {0x24, "click Tak", ClickOn(6), 6},
        {0x24, "click Nie", ClickOn(7), 7},
        {0x24, "Esc", Key(Qt::Key_Escape), 2},
        {0x24, "Close", Close(), 2},
        {0x24, "Enter", Key(Qt::Key_Return), 6},
        {0x124, "Enter with the second default", Key(Qt::Key_Return), 7},
        {0x23, "click Anuluj", ClickOn(2), 2},
        {0x223, "Enter", Key(Qt::Key_Return), 2},
        {0x30, "click OK", ClickOn(1), 1},
        {0x30, "Esc without Anuluj", Key(Qt::Key_Escape), 2},
        {0x1030, "click OK", ClickOn(1), 1},
        {0x100, "Enter", Key(Qt::Key_Return), 1},
        {0x100, "Close", Close(), 2},
        {0x02, "click Ignore", ClickOn(5), 5},
        {0x24, "Alt+N", [](ui::Dialog& box) { ui::test::PressKey(box, Qt::Key_N, Qt::AltModifier); }, 7},
        {0x23, "N alone", Key(Qt::Key_N), 7},
        {0x02, "R alone", Key(Qt::Key_R), 4},
        {0x02, "I alone, the letter underlined on the face", Key(Qt::Key_I), 5},
        {0x12, "Alt+I", [](ui::Dialog& box) { ui::test::PressKey(box, Qt::Key_I, Qt::AltModifier); }, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Show(c.type, c.act), c.result) << std::hex << c.type << " " << c.what;
    }
}

TEST(MessageBox, TypeWithoutTemplateShowsNothing)
{
    ui::test::ClearUnansweredDialogs();
    // 99 is no button's id, so a box that did open could not be mistaken for the expected -1.
    ui::test::SetUnansweredDialogResult(99);
    for (unsigned type : {0x06u, 0x07u, 0x50u, 0x60u, 0x76u}) {
        EXPECT_EQ(MESSAGEBOX(nullptr, "tekst", "tytuł", type), -1) << std::hex << type;
    }
    EXPECT_TRUE(ui::test::UnansweredDialogs().empty());
    // The setting outlives the test, so it is taken back here.
    ui::test::SetUnansweredDialogResult(std::nullopt);
}

TEST(MessageBox, EmptyTextsAndOwner)
{
    QWidget owner;
    owner.show();
    Seen seen;
    ui::test::OnNextDialog([&](ui::Dialog& box) {
        seen = Look(box);
        EXPECT_EQ(box.parentWidget(), &owner);
        // The platform window would show the application's name for an
        // empty title: it gets a blank one.
        ASSERT_TRUE(box.windowHandle());
        // The two checks together ask for a title that has characters but nothing visible, while
        // windowTitle, read by Look, remains empty.
        EXPECT_FALSE(box.windowHandle()->title().isEmpty());
        EXPECT_TRUE(box.windowHandle()->title().trimmed().isEmpty());
        ui::test::Click(box, 1);
    });
    // The text is null and the title an empty string; both have to end up as empty text, and
    // neither may stop the box from opening.
    EXPECT_EQ(MESSAGEBOX(&owner, nullptr, "", 0x30), 1);
    EXPECT_EQ(seen.title, "");
    EXPECT_EQ(seen.text, "");
}

TEST(MessageBox, ExportedByItsName)
{
    // RTLD_NOLOAD yields a handle only if the library is already in the process, so this examines
    // the loaded copy and never brings in a second one. The handle still counts as a reference,
    // which dlclose gives back.
    void* library = dlopen(SK_BIN_DIR "/libguzikbox.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_TRUE(library) << dlerror();
    using Entry = int (*)(void*, const char*, const char*, unsigned);
    const auto entry = reinterpret_cast<Entry>(dlsym(library, "MESSAGEBOX"));
    ASSERT_TRUE(entry);
    // Type 0x07 has no template, so the entry point can be called without a window that someone
    // would have to close.
    EXPECT_EQ(entry(nullptr, "x", "y", 0x07), -1);
    dlclose(library);
}

TEST(MessageBox, HookAnswersInPlaceOfTheUser)
{
    ui::test::SetUnansweredDialogResult(99);
    {
        // The recorder stores each box it is shown and answers 7 in the user's place. The inner
        // block ends its life before the checks that follow.
        sktest::MessageBoxRecorder boxes(&SetMessageBoxHook, [](const sktest::ShownBox&) { return 7; });
        EXPECT_EQ(MESSAGEBOX(nullptr, "Usunąć?", "Sakwator", 0x24), 7);
        EXPECT_EQ(MESSAGEBOX(nullptr, "Usunąć?", "Sakwator", 0x06), -1); // still no box
        // Only the first call is listed: the type without a template is turned away before the
        // hook is asked.
        EXPECT_EQ(boxes.shown, (std::vector<sktest::ShownBox>{{"Usunąć?", "Sakwator", 0x24}}));
    }
    ui::test::SetUnansweredDialogResult(std::nullopt);
    EXPECT_TRUE(ui::test::UnansweredDialogs().empty());
}

// Each type as grabbed: every control where its template puts it, the
// icon drawn in its place, and the text's ink inside its control.
TEST(MessageBox, GrabShowsEachTypeWithItsControlsAtTheirPlaces)
{
    for (unsigned type : {0x24u, 0x30u, 0x23u, 0x12u, 0x40u, 0x01u}) {
        SCOPED_TRACE(type);
        // The checks run inside the action, so if no box opened they would be skipped silently;
        // this flag makes that a failure.
        bool grabbed = false;
        Show(type, [&](ui::Dialog& box) {
            const QImage grab = sktest::GrabOf(box);
            EXPECT_EQ(sktest::ControlsOffTheirPlaces(box, grab), std::vector<std::string>{});
            QWidget* icon = nullptr;
            for (QWidget* control : box.Controls())
                if (const int id = ui::ControlId(control); id >= 901 && id <= 904)
                    icon = control;
            // An icon has to be there exactly when the icon digit is not zero; of these types only
            // 0x01 goes without.
            EXPECT_EQ(icon != nullptr, (type & 0xF0) != 0);
            // The icon's colours stand out from the grey, if only a little (yellow).
            if (icon) {
                EXPECT_FALSE(sktest::InkBox(grab, sktest::PlaceIn(box, *icon), 24).isEmpty());
            }
            const QRect text = sktest::PlaceIn(box, *box.Control(kMessageTextId));
            // Searches 4 pixels beyond the control on each side. Within the control's own
            // rectangle the ink could not lie outside it, and the check below would pass for
            // spilled text too.
            const QRect ink = sktest::InkBox(grab, text.adjusted(-4, -4, 4, 4));
            EXPECT_FALSE(ink.isEmpty());
            EXPECT_TRUE(text.contains(ink));
            // Kept for looking at: build/message-box-<type>.png
            grab.save(QString::fromStdString(std::string(SK_BIN_DIR) + "/../message-box-" +
                                             QString::number(type, 16).toStdString() + ".png"));
            grabbed = true;
            // The box has to be closed from within the action, or MESSAGEBOX would not return.
            ui::test::PressKey(box, Qt::Key_Escape);
        });
        EXPECT_TRUE(grabbed);
    }
}

// The last painted row of a control's ink (text drawn in black).
static int LastInkRow(QWidget* control)
{
    const QImage image = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Scans upwards from the bottom, so the first dark pixel met is on the lowest inked row;
    // without any the result is -1.
    for (int y = image.height() - 1; y >= 0; --y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 64)
                return y;
    return -1;
}

TEST(MessageBox, ShowsTheWholeTextBreakingOnlyWordsLongerThanALine)
{
    struct Case {
        const char* name;
        std::string text;
        // Whether the text needs more room than the template has, so that the box must become
        // taller.
        bool grows;
    } const cases[] = {
        {"short", "Czy usunąć spakowane pliki?", false},
        {"a word longer than a line",
         "Czy dodać bardzo_dlugi_plik_ktorego_nazwa_nie_miesci_sie_w_jednym_wierszu_okna.exe do listy?", false},
        {"lines of their own", "Błąd pakowarki.\r\nNic nie usunięto.\nDrugi\rTrzeci", false},
        {"more than five lines",
         "Nie mogę spakować katalogu /home/użytkownik/programy/gra: pakowarka /usr/bin/arj zakończyła pracę "
         "z kodem 2. Spakowane pliki pozostały na miejscu, nic nie zostało usunięte. Przy następnym otwarciu "
         "archiwum zmiany zostaną spakowane ponownie. Sprawdź, czy na dysku jest miejsce.",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool checked = false;
        ui::test::OnNextDialog([&](ui::Dialog& box) {
            QWidget* text = box.Control(34);
            ASSERT_TRUE(text);
            // Measured with the control's own font and width, so the expected height follows the
            // fonts of the machine and needs no fixed number.
            const int needed = ui::WrappedTextHeight(text->font(), text->width(), QString::fromStdString(c.text));
            EXPECT_GE(text->height(), needed);
            // The last line is painted inside the control, and the buttons lie below it.
            const int ink = LastInkRow(text);
            // The lowest ink has to fall within the last line. With a needed height of 80 and
            // lines of 16, it must be on row 64 or below; a lost last line would leave it higher
            // up.
            EXPECT_GT(ink, needed - QFontMetrics(text->font()).height() - 1);
            EXPECT_LT(ink, text->height());
            // When the text grows the buttons have to move down with it, or they would cover its
            // last lines.
            EXPECT_GT(box.Control(1)->y(), text->geometry().bottom());
            // The height the box has when nothing grows, 106 dialog units in pixels. Only the
            // longest text may exceed it; the others must leave the box at its template size.
            const int templateHeight = box.MapDialogRect(0, 0, 166, 106).height();
            EXPECT_EQ(box.ClientArea()->height() > templateHeight, c.grows);
            ui::test::SaveGrab(&box,
                               std::string(SK_BIN_DIR) + "/../message-box-" + (c.grows ? "grown" : "fits") + ".png");
            checked = true;
            ui::test::Click(box, 1);
        });
        EXPECT_EQ(MESSAGEBOX(nullptr, c.text.c_str(), "Błąd", 0x30), 1);
        EXPECT_TRUE(checked);
    }
}
