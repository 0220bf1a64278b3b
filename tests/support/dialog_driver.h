#pragma once
// Driving dialogs from tests, through the dialog framework's opening hook.
//
// Modal dialogs block the caller, so a test says beforehand what to do with
// the next dialog that opens:
//
//   ui::test::OnNextDialog([](ui::Dialog& box) {
//       EXPECT_EQ(box.windowTitle(), "Błąd");
//       ui::test::Click(box, ui::IDOK);     // ends the box with 1
//   });
//   int result = ui::ExecDialog(new TMyDialog(parent));
//
// Actions are queued: each modal run that shows a dialog takes the first one
// and runs it once its event loop is running and the dialog is shown. A
// dialog that ends during its SetupWindow is never shown and takes none. An
// action may open further dialogs; they take the following actions.
//
// So that a forgotten answer does not hang a test, SetUnansweredDialogResult
// ends every dialog for which no action is queued at once with the given
// result and keeps its caption in UnansweredDialogs().
//
// The input helpers below send real Qt events (mouse, keys) to the controls,
// so they go the way a user's input goes.
#include "ui/styles.h"

#include <QPoint>
#include <Qt>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace ui {
class Dialog;

namespace test {

using DialogAction = std::function<void(Dialog&)>;

void OnNextDialog(DialogAction action);
int PendingDialogActions();
void ClearDialogActions();

void SetUnansweredDialogResult(std::optional<int> result);
const std::vector<std::string>& UnansweredDialogs();
void ClearUnansweredDialogs();

// Mouse: a left click (press and release) in the middle of a control, or at
// a point in its own coordinates; a double click is press, release, double
// click, release.
void Click(QWidget* control);
void Click(QWidget* control, QPoint at);
void Click(Dialog& dialog, int id);
void DoubleClick(QWidget* control, QPoint at);
void MousePress(QWidget* control, QPoint at);
void MouseMove(QWidget* control, QPoint at);
void MouseRelease(QWidget* control, QPoint at);
// Clicks on entry index of a list box (the entry is made visible first).
void ClickListItem(Dialog& dialog, int id, int index);
void DoubleClickListItem(Dialog& dialog, int id, int index);

// Keys go to the widget that has the keyboard focus in the dialog (the dialog
// itself when none); what that widget does not take goes on to the dialog.
void PressKey(Dialog& dialog, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void KeyDown(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false);
void KeyUp(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Gives the control the focus and types the text into it, key by key.
void TypeText(Dialog& dialog, int id, const std::string& text);
// The window's Close (system menu, Alt+F4, the title bar's button).
void CloseWindow(QWidget* window);

// Lets queued events and timers run for about ms milliseconds.
void ProcessEvents(int ms = 0);
// Processes events until done() holds or timeoutMs passed; the last done().
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// Grabs a widget with its contents to a PNG file; true when written.
bool SaveGrab(QWidget* widget, const std::string& path);

} // namespace test
} // namespace ui
