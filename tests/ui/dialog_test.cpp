/*
 * Checks the life of a dialog from its template through setup, focus, keys and notifications to
 * the result it ends with. A modal run blocks, so a test first queues an action, which the driver
 * performs on the next dialog that opens, and then calls Execute or ExecDialog and compares the
 * result. Small dialog subclasses record the commands and timer ticks that reach them or change
 * how they react. The queue of actions and the list of unanswered dialogs are shared between
 * tests, and the fixture resets both after each one.
 */
#include "ui/control_objects.h"
#include "ui/dialog.h"
#include "ui/standard_controls.h"
#include "support/dialog_driver.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <utility>
#include <vector>

namespace {

using namespace ui;

// One shared template, built on first use. The order of its controls is relied on below: 101 comes
// first and is the first tab stop, and the shade with id -1 comes last and spans the whole dialog,
// so it must lie beneath the others.
const DialogTemplate& AskTemplate()
{
    static const DialogTemplate dialog{
        .name = "PYTANIE",
        .x = 20,
        .y = 20,
        .cx = 160,
        .cy = 90,
        .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
        .caption = "Pytanie",
        .className = "BorDlg",
        .controls = {
            {101, "edit", "", 8, 8, 80, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
            {102, "listbox", "", 8, 24, 80, 60, WS_TABSTOP | LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER},
            {1, "button", "OK", 100, 8, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
            {2, "button", "Anuluj", 100, 26, 50, 14, WS_TABSTOP},
            {103, "button", "Inny", 100, 44, 50, 14, WS_TABSTOP},
            {104, "combobox", "", 100, 62, 50, 40, WS_TABSTOP | CBS_DROPDOWN | CBS_SORT},
            {-1, "BorShade", "", 0, 0, 160, 90, BSS_RGROUP},
        }};
    return dialog;
}

// Records what reaches it; Inny (103) ends the dialog with 103.
class AskDialog : public Dialog {
public:
    // The base class is constructed before the members, so the controls of the template exist by
    // the time names is tied to list 102.
    explicit AskDialog(QWidget* parent = nullptr) : Dialog(parent, AskTemplate()), names(this, 102)
    {
        MapChildNotify(103, BN_CLICKED, [this] { EndDialog(103); });
    }
    // The base setup runs first and the list is filled afterwards. endInSetup has to be set before
    // the dialog is executed, as it is read here and nowhere else.
    void SetupWindow() override
    {
        Dialog::SetupWindow();
        ++setups;
        names.AddString("beta");
        if (endInSetup)
            EndDialog(IDOK);
    }
    bool CanClose() override { return allowClose; }
    void OnCommand(int id, int code) override
    {
        // Recorded before the base class handles the command, so that a command which ends the
        // dialog is in the list as well.
        received.emplace_back(id, code);
        Dialog::OnCommand(id, code);
    }
    // Matches the id and the code together; the same code from another control does not count.
    bool Received(int id, int code) const
    {
        for (const auto& r : received)
            if (r == std::make_pair(id, code))
                return true;
        return false;
    }

    ListBox names;
    int setups = 0;
    bool endInSetup = false;
    bool allowClose = true;
    // Id and code of the commands, in order of arrival. Tests clear it between steps to see what
    // one step alone has caused.
    std::vector<std::pair<int, int>> received;
};

class DialogTest : public testing::Test {
protected:
    // With this result set, a dialog that opens without a queued action ends as cancelled instead
    // of leaving the test waiting for input.
    void SetUp() override { test::SetUnansweredDialogResult(IDCANCEL); }
    void TearDown() override
    {
        // An unanswered dialog fails the test that opened it, so a test that wants one must clear
        // the list itself. The check has to come before the clearing. Dropping leftover actions
        // keeps them from acting on a dialog of the next test, and nullopt takes back the result
        // set in SetUp.
        EXPECT_TRUE(test::UnansweredDialogs().empty());
        test::ClearUnansweredDialogs();
        test::ClearDialogActions();
        test::SetUnansweredDialogResult(std::nullopt);
    }
};

TEST_F(DialogTest, ControlsAreFoundByIdInTemplateOrderFirstOnTop)
{
    AskDialog dialog;
    ASSERT_TRUE(dialog.IsValid());
    EXPECT_NE(dialog.ControlAs<EditControl>(101), nullptr);
    EXPECT_NE(dialog.ControlAs<ListBoxControl>(102), nullptr);
    EXPECT_NE(dialog.ControlAs<PushButtonControl>(1), nullptr);
    EXPECT_EQ(dialog.Control(999), nullptr);
    // The count includes the shade, although its id is -1. The list follows the template, so index
    // 2 is the OK button.
    ASSERT_EQ(dialog.Controls().size(), 7u);
    EXPECT_EQ(ControlId(dialog.Controls()[2]), 1);
    // The background panel comes last, so it lies below the button.
    QWidget* ok = dialog.Control(1);
    // childAt returns the topmost child at a point. The shade covers the button's centre too, so
    // it would be returned here if the stacking were reversed.
    EXPECT_EQ(dialog.ClientArea()->childAt(ok->geometry().center()), ok);
    EXPECT_EQ(dialog.GetDlgItemText(2), "Anuluj");
    dialog.SetDlgItemText(2, "Zamknij");
    EXPECT_EQ(dialog.GetDlgItemText(2), "Zamknij");
    EXPECT_EQ(dialog.DefaultButtonId(), 1);
}

TEST_F(DialogTest, NotificationsReachTheirHandlersByIdAndCode)
{
    AskDialog dialog;
    int doubleClicks = 0;
    int anyFromEdit = 0;
    dialog.MapChildNotify(102, LBN_DBLCLK, [&] { ++doubleClicks; });
    // The comparison adds 1 for EN_CHANGE and 0 for other codes, so other notifications from the
    // edit do not disturb the count. Typing "ab" gives 2, one for each letter.
    dialog.MapChild(101, [&](int code) { anyFromEdit += code == EN_CHANGE; });
    dialog.show();
    // The list sorts, so "alfa" is at index 0 whether or not the setup has already added "beta".
    dialog.names.AddString("alfa");
    EXPECT_FALSE(dialog.Received(102, LBN_SELCHANGE)) << "the program's own changes notify nothing";

    test::ClickListItem(dialog, 102, 0);
    EXPECT_TRUE(dialog.Received(102, LBN_SELCHANGE));
    EXPECT_EQ(dialog.names.GetSelString(), "alfa");
    // Without this, the notification of the first click would still be in the list and the next
    // check would pass by itself.
    dialog.received.clear();
    test::ClickListItem(dialog, 102, 0);
    EXPECT_TRUE(dialog.Received(102, LBN_SELCHANGE)) << "a click on the selected entry notifies too";
    test::DoubleClickListItem(dialog, 102, 0);
    // Exactly one: the two single clicks before it must not be joined into a double click.
    EXPECT_EQ(doubleClicks, 1);

    test::TypeText(dialog, 101, "ab");
    EXPECT_EQ(anyFromEdit, 2);
    EXPECT_EQ(dialog.GetDlgItemText(101), "ab");
}

// One way for the user to finish the dialog: the name labels a failure, act runs while the dialog
// is open, and result is what Execute should return.
struct ModalCase {
    const char* name;
    std::function<void(AskDialog&)> act;
    int result;
};

TEST_F(DialogTest, ModalRunsEndWithTheResultOfWhatTheUserDid)
{
    const std::vector<ModalCase> cases = {
        {"click OK", [](AskDialog& d) { test::Click(d, IDOK); }, IDOK},
        {"click Cancel", [](AskDialog& d) { test::Click(d, IDCANCEL); }, IDCANCEL},
        {"Esc", [](AskDialog& d) { test::PressKey(d, Qt::Key_Escape); }, IDCANCEL},
        {"Close", [](AskDialog& d) { test::CloseWindow(&d); }, IDCANCEL},
        {"Enter in the edit presses the default button",
         [](AskDialog& d) {
             d.SetFocusTo(101);
             test::PressKey(d, Qt::Key_Return);
         },
         IDOK},
        {"Enter in the list presses the default button",
         [](AskDialog& d) {
             d.SetFocusTo(102);
             test::PressKey(d, Qt::Key_Enter);
         },
         IDOK},
        {"Enter in an editable combo box presses the default button",
         [](AskDialog& d) {
             d.SetFocusTo(104);
             test::PressKey(d, Qt::Key_Return);
         },
         IDOK},
        {"Enter on a focused button presses that one",
         [](AskDialog& d) {
             // The focused button takes precedence over the default one: OK is the default in the
             // template, yet Enter here ends the dialog with 103.
             d.SetFocusTo(103);
             test::PressKey(d, Qt::Key_Return);
         },
         103},
        {"space on a focused button clicks it",
         [](AskDialog& d) {
             d.SetFocusTo(2);
             test::PressKey(d, Qt::Key_Space);
         },
         IDCANCEL},
        {"own result", [](AskDialog& d) { d.EndDialog(42); }, 42},
    };
    for (const ModalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh dialog for each case keeps focus, recorded commands and the setup count from
        // carrying over.
        AskDialog dialog;
        bool acted = false;
        test::OnNextDialog([&](Dialog& shown) {
            // Shows that the action really ran. Several cases expect IDCANCEL, which is also the
            // result of an unanswered dialog, so the result alone would prove nothing there.
            acted = true;
            EXPECT_TRUE(shown.isVisible());
            EXPECT_EQ(&shown, &dialog);
            c.act(dialog);
        });
        EXPECT_EQ(dialog.Execute(), c.result);
        EXPECT_TRUE(acted);
        EXPECT_EQ(dialog.setups, 1);
        EXPECT_FALSE(dialog.isVisible());
    }
}

// Ends only by its own EndDialog, as a wait for a program does.
class WaitDialog : public AskDialog {
public:
    // OK and Cancel are dropped before they reach the base class, where they would end the dialog,
    // and they are not recorded either. Other commands go the usual way.
    void OnCommand(int id, int code) override
    {
        if (id != IDOK && id != IDCANCEL)
            AskDialog::OnCommand(id, code);
    }
};

TEST_F(DialogTest, ADialogThatLeavesOutOkAndCancelStaysOpenOnEnterEscAndClose)
{
    WaitDialog dialog;
    test::OnNextDialog([&](Dialog&) {
        test::PressKey(dialog, Qt::Key_Return);
        test::PressKey(dialog, Qt::Key_Escape);
        test::CloseWindow(&dialog);
        EXPECT_FALSE(dialog.HasEnded());
        EXPECT_TRUE(dialog.isVisible());
        // The keys and the close request have had no effect, so the action must end the dialog
        // itself or Execute would keep running.
        dialog.EndDialog(IDOK);
    });
    EXPECT_EQ(dialog.Execute(), IDOK);
}

TEST_F(DialogTest, EnterWithTheDefaultButtonDisabledOnlyBeeps)
{
    AskDialog dialog;
    test::OnNextDialog([&](Dialog&) {
        dialog.EnableControl(IDOK, false);
        dialog.SetFocusTo(101);
        test::PressKey(dialog, Qt::Key_Return);
        EXPECT_FALSE(dialog.HasEnded());
        EXPECT_FALSE(dialog.Received(IDOK, BN_CLICKED));
        // 5 differs from both IDOK and IDCANCEL, so the result shows that this call ended the
        // dialog and not the Enter key before it.
        dialog.EndDialog(5);
    });
    EXPECT_EQ(dialog.Execute(), 5);
}

TEST_F(DialogTest, PositionIsRelativeToTheParentsClientAreaOrWithAbsAlignToTheScreen)
{
    DialogTemplate parentTemplate{.x = 40, .y = 30, .cx = 100, .cy = 80, .style = WS_POPUP | DS_ABSALIGN};
    Dialog parent(nullptr, parentTemplate);
    parent.show();
    // The origin of the client area is taken and not the window position, because a child is
    // placed relative to the inside of its parent.
    const QPoint origin = parent.ClientArea()->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(origin,
              QPoint(DialogUnitsToPixelsX(40, parent.BaseUnits()), DialogUnitsToPixelsY(30, parent.BaseUnits())));

    DialogTemplate childTemplate{.x = 10, .y = 8, .cx = 50, .cy = 30, .style = WS_POPUP};
    Dialog child(&parent, childTemplate);
    EXPECT_EQ(child.pos(),
              origin + QPoint(DialogUnitsToPixelsX(10, child.BaseUnits()), DialogUnitsToPixelsY(8, child.BaseUnits())));
    // Same offsets, other reference point: with DS_ABSALIGN the parent's origin drops out of the
    // sum although the parent is still passed.
    childTemplate.style |= DS_ABSALIGN;
    Dialog absolute(&parent, childTemplate);
    EXPECT_EQ(absolute.pos(),
              QPoint(DialogUnitsToPixelsX(10, child.BaseUnits()), DialogUnitsToPixelsY(8, child.BaseUnits())));
}

TEST_F(DialogTest, CanCloseKeepsTheDialogOpenOnOkButNotOnCancel)
{
    AskDialog dialog;
    dialog.allowClose = false;
    test::OnNextDialog([&](Dialog&) {
        // OK asks CanClose and is turned down. Escape then ends the dialog while allowClose is
        // still false, so cancelling does not depend on the answer.
        test::Click(dialog, IDOK);
        EXPECT_FALSE(dialog.HasEnded());
        test::PressKey(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.Execute(), IDCANCEL);
}

TEST_F(DialogTest, ADialogEndedInItsSetupIsNeverShown)
{
    // Created on the heap for ExecDialog. The test neither deletes it nor touches the pointer
    // after that call.
    auto* dialog = new AskDialog;
    dialog->endInSetup = true;
    int shown = 0;
    test::OnNextDialog([&](Dialog&) { ++shown; });
    EXPECT_EQ(ExecDialog(dialog), IDOK);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(test::PendingDialogActions(), 1) << "the action waits for a dialog that opens";
    // The waiting action refers to the local variable shown, so it is discarded while that
    // variable still exists.
    test::ClearDialogActions();
}

TEST_F(DialogTest, DialogsOpenedFromAnActionTakeTheNextActions)
{
    AskDialog outer;
    int innerResult = 0;
    // Actions are used up in the order they were queued, one per dialog opened. The outer dialog
    // takes this one; the inner dialog opens while it runs and takes the second. Both must
    // therefore be queued before the outer Execute.
    test::OnNextDialog([&](Dialog&) {
        AskDialog inner(&outer);
        innerResult = inner.Execute();
        test::Click(outer, IDOK);
    });
    test::OnNextDialog([](Dialog& inner) { test::Click(inner, 103); });
    EXPECT_EQ(outer.Execute(), IDOK);
    EXPECT_EQ(innerResult, 103);
}

TEST_F(DialogTest, AnUnansweredDialogEndsAtOnceAndIsReported)
{
    AskDialog dialog;
    EXPECT_EQ(dialog.Execute(), IDCANCEL);
    ASSERT_EQ(test::UnansweredDialogs().size(), 1u);
    EXPECT_EQ(test::UnansweredDialogs()[0], "Pytanie");
    // The entry was expected here, and TearDown would otherwise report it as a failure.
    test::ClearUnansweredDialogs();
}

class TickingDialog : public AskDialog {
public:
    void SetupWindow() override
    {
        AskDialog::SetupWindow();
        // The first argument is the timer's id, which OnTimer receives with each tick. The timer
        // starts in the setup, so ticks arrive once the dialog is running its events.
        SetTimer(10, 5);
    }
    void OnTimer(int id) override
    {
        timerIds.push_back(id);
        // Ending on the third tick fixes the expected list at three entries; a tick delivered
        // after the end would make it longer.
        if (timerIds.size() == 3)
            EndDialog(IDOK);
    }
    std::vector<int> timerIds;
};

TEST_F(DialogTest, TimerTicksArriveUntilTheDialogEnds)
{
    TickingDialog dialog;
    // An empty action still counts as an answer. Without it the dialog would be ended at once as
    // unanswered, before three ticks could arrive.
    test::OnNextDialog([](Dialog&) {});
    EXPECT_EQ(dialog.Execute(), IDOK);
    EXPECT_EQ(dialog.timerIds, (std::vector<int>{10, 10, 10}));
    EXPECT_FALSE(dialog.HasTimer(10));
    // Gives a timer that was still running the time to tick again; the size of 3 afterwards shows
    // that it was stopped with the dialog.
    test::ProcessEvents(30);
    EXPECT_EQ(dialog.timerIds.size(), 3u);
}

TEST_F(DialogTest, TheDefaultFrameFollowsTheFocusAmongPushButtons)
{
    AskDialog dialog;
    test::OnNextDialog([&](Dialog&) {
        auto* ok = dialog.ControlAs<PushButtonControl>(IDOK);
        auto* cancel = dialog.ControlAs<PushButtonControl>(IDCANCEL);
        EXPECT_TRUE(ok->isDefault());
        dialog.SetFocusTo(IDCANCEL);
        EXPECT_TRUE(cancel->isDefault());
        EXPECT_FALSE(ok->isDefault());
        // An edit is no push button, so the default goes back to the button the template marked,
        // not to the one that last had the focus.
        dialog.SetFocusTo(101);
        EXPECT_TRUE(ok->isDefault());
        EXPECT_FALSE(cancel->isDefault());
        dialog.EndDialog(IDOK);
    });
    dialog.Execute();
}

TEST_F(DialogTest, TheFirstTabStopHasTheFocusWhenTheSetupChoseNone)
{
    AskDialog dialog;
    test::OnNextDialog([&](Dialog&) {
        // The setup of this dialog sets no focus, so the first control with WS_TABSTOP gets it,
        // and has it by the time the action runs.
        EXPECT_EQ(dialog.FocusedControlId(), 101);
        dialog.EndDialog(IDOK);
    });
    dialog.Execute();
}

TEST_F(DialogTest, MnemonicsClickButtonsAndMoveFromLabelsToTheirControls)
{
    // The label stands directly before edit 201, and its mnemonic leads to the control that
    // follows it. Button 209 has no mnemonic and serves as the starting point for the focus.
    const DialogTemplate keys{.cx = 160,
                              .cy = 60,
                              .className = "BorDlg",
                              .controls = {
                                  {-1, "BorStatic", "&Nazwa:", 5, 5, 30, 10, 0},
                                  {201, "edit", "", 40, 5, 60, 12, WS_TABSTOP | WS_BORDER},
                                  {208, "BorBtn", "&Dodaj", 5, 25, 40, 20, WS_TABSTOP},
                                  {209, "BorBtn", "Bez litery", 50, 25, 40, 20, WS_TABSTOP},
                                  {-1, "BorStatic", "R&&B bez skrótu", 100, 25, 50, 10, 0},
                              }};
    Dialog dialog(nullptr, keys);
    std::vector<int> clicked;
    dialog.MapChild(208, [&](int) { clicked.push_back(208); });
    dialog.MapChild(209, [&](int) { clicked.push_back(209); });
    test::OnNextDialog([&](Dialog&) {
        dialog.SetFocusTo(209);
        test::PressKey(dialog, Qt::Key_D, Qt::AltModifier);
        test::PressKey(dialog, Qt::Key_D);                  // a button with the focus takes no letters
        test::PressKey(dialog, Qt::Key_B, Qt::AltModifier); // "&&" is no mnemonic
        test::PressKey(dialog, Qt::Key_N, Qt::AltModifier);
        EXPECT_EQ(dialog.FocusedControlId(), 201);
        test::PressKey(dialog, Qt::Key_D); // the edit takes the letter
        EXPECT_EQ(dialog.GetDlgItemText(201), "d");
        dialog.EndDialog(IDOK);
    });
    dialog.Execute();
    // One 208 comes from Alt+D and one from the plain D pressed while a button had the focus. The
    // last D went into the edit, and Alt+B pressed nothing, so 209 is absent.
    EXPECT_EQ(clicked, (std::vector<int>{208, 208}));
}

} // namespace

namespace {

TEST_F(DialogTest, TheFocusComesBackWhereItWasWhenAModalDialogEnds)
{
    // A main window with its focus on the list; a modal dialog opens from it
    // and ends. Without a window manager the dialog layer gives it back.
    DialogWindow owner(nullptr, AskTemplate());
    owner.Show();
    QWidget* list = owner.Control(102);
    list->setFocus();
    // The list must really hold the focus before the modal dialog opens; otherwise there would be
    // nothing to give back.
    ASSERT_TRUE(ui::test::WaitUntil([&] { return list->hasFocus(); }));
    ui::test::OnNextDialog([](Dialog& child) {
        // The child has to become the active window first. Ended earlier, it might not have taken
        // the focus from the owner, and the check at the end would pass without any return.
        EXPECT_TRUE(ui::test::WaitUntil([&] { return child.isActiveWindow(); }));
        ui::test::Click(child, IDCANCEL);
    });
    EXPECT_EQ(ExecDialog(new AskDialog(&owner)), IDCANCEL);
    // Activation and focus may arrive some time after ExecDialog returns, so both are waited for
    // together instead of being checked once.
    EXPECT_TRUE(ui::test::WaitUntil([&] { return owner.isActiveWindow() && list->hasFocus(); }));
}

} // namespace
