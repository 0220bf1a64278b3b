/*
 * Answers modal dialogs from a queue of actions and feeds widgets synthetic mouse and key events.
 * The hook, installed when an action is queued or a fallback result is set, takes the front action
 * for an opening dialog and schedules it on a timer; with the queue empty it ends the dialog with
 * the fallback, if there is one. Queue, fallback and recorded captions are function-local statics,
 * so they outlast a single test until they are cleared. The input helpers first find the widget
 * that should receive the event and then send it synchronously, so its handlers have run when the
 * helper returns.
 */
#include "support/dialog_driver.h"

#include "support/wait.h"
#include "ui/dialog.h"
#include "ui/standard_controls.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <deque>

namespace ui::test {

namespace {

std::deque<DialogAction>& Actions()
{
    static std::deque<DialogAction> actions;
    return actions;
}

std::optional<int>& UnansweredResult()
{
    static std::optional<int> result;
    return result;
}

std::vector<std::string>& Unanswered()
{
    static std::vector<std::string> captions;
    return captions;
}

// held is the button state after the event: a press passes LeftButton, a release NoButton. A move
// changes no button, so it reports NoButton as its own button even while held says that the left
// one is down.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons held)
{
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    QMouseEvent event(type, local, local, global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The widget that takes mouse input at a point of control (a child, such as
// the viewport of a list, or the control itself).
QWidget* Target(QWidget* control, QPoint& at)
{
    QWidget* child = control->childAt(at);
    if (!child)
        return control;
    // The point is rewritten in the child's coordinates, so callers must send it to the returned
    // widget and not to control. With a child at (2,2), the point (10,10) becomes (8,8).
    at = child->mapFrom(control, at);
    return child;
}

// The application's focus counts only when it lies in this dialog. While another window is active,
// the dialog's own remembered focus widget stands in for it.
QWidget* KeyTarget(Dialog& dialog)
{
    QWidget* focused = QApplication::focusWidget();
    if (focused && (focused == &dialog || dialog.isAncestorOf(focused)))
        return focused;
    if (QWidget* chosen = dialog.focusWidget())
        return chosen;
    return &dialog;
}

// The text a key types: letters in lower case unless Shift is held.
QString KeyText(int key, Qt::KeyboardModifiers modifiers)
{
    // Enter, arrows and other keys outside printable ASCII type nothing, nor do Ctrl and Alt
    // combinations. Key_A (0x41) gives "a", or "A" with Shift; digits stay as they are, so Shift+1
    // still gives "1".
    if (key < 0x20 || key >= 0x7f || (modifiers & (Qt::ControlModifier | Qt::AltModifier)))
        return QString();
    const QChar c(key);
    return (modifiers & Qt::ShiftModifier) ? QString(c) : QString(c.toLower());
}

QPoint ItemCentre(ListBoxControl* list, int index)
{
    const QModelIndex entry = list->model()->index(index, 0);
    // Scrolling comes first because visualRect depends on the scroll position. The result is
    // mapped from the viewport to the list, since Click expects coordinates of the control and
    // Target maps them back.
    list->scrollTo(entry);
    const QRect r = list->visualRect(entry);
    return list->viewport()->mapTo(list, r.center());
}

// Runs the action once the dialog has become the active window (so that the
// focus is real), or after about half a second in any case.
void RunWhenActive(Dialog* dialog, DialogAction action, int tries)
{
    QPointer<Dialog> guard(dialog);
    // The first try runs as soon as the event loop turns; up to 100 more follow at 5 ms each,
    // which makes the half second. With dialog as the timer's context, a destroyed dialog cancels
    // the call, and an action whose dialog has already ended is dropped.
    QTimer::singleShot(tries == 0 ? 0 : 5, dialog, [guard, action, tries] {
        if (!guard || guard->HasEnded())
            return;
        if (!guard->isActiveWindow() && tries < 100) {
            RunWhenActive(guard, action, tries + 1);
            return;
        }
        action(*guard);
    });
}

// Every modal run asks here for its action before its event loop starts.
void DialogOpening(Dialog& dialog)
{
    // With neither an action nor a fallback result the dialog simply stays open and waits for
    // input.
    if (Actions().empty()) {
        if (UnansweredResult()) {
            Unanswered().push_back(dialog.windowTitle().toStdString());
            dialog.EndDialog(*UnansweredResult());
        }
        return;
    }
    DialogAction action = std::move(Actions().front());
    // Removed before it runs, so that a dialog opened from within the action finds the following
    // one at the front.
    Actions().pop_front();
    RunWhenActive(&dialog, std::move(action), 0);
}

// The driver answers dialogs from its first use on.
void UseDriver()
{
    SetDialogOpeningHook(&DialogOpening);
}

} // namespace

void OnNextDialog(DialogAction action)
{
    UseDriver();
    Actions().push_back(std::move(action));
}

// Counts actions that no dialog has taken yet; one already scheduled for an open dialog is not
// included.
int PendingDialogActions()
{
    return static_cast<int>(Actions().size());
}

void ClearDialogActions()
{
    Actions().clear();
}

// An empty optional switches the fallback off again; captions recorded so far are kept.
void SetUnansweredDialogResult(std::optional<int> result)
{
    UseDriver();
    UnansweredResult() = result;
}

const std::vector<std::string>& UnansweredDialogs()
{
    return Unanswered();
}

void ClearUnansweredDialogs()
{
    Unanswered().clear();
}


void MousePress(QWidget* control, QPoint at)
{
    QWidget* target = Target(control, at);
    SendMouse(target, QEvent::MouseButtonPress, at, Qt::LeftButton);
}

// The left button counts as held, as in a drag. The receiver is looked up afresh at each point, so
// a drag that crosses into another child is delivered there and not to the widget that was
// pressed.
void MouseMove(QWidget* control, QPoint at)
{
    QWidget* target = Target(control, at);
    SendMouse(target, QEvent::MouseMove, at, Qt::LeftButton);
}

void MouseRelease(QWidget* control, QPoint at)
{
    QWidget* target = Target(control, at);
    SendMouse(target, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

void Click(QWidget* control, QPoint at)
{
    // The press may destroy the widget, for example by closing its dialog; the guarded pointer
    // then turns null and the release is skipped.
    QPointer<QWidget> target = Target(control, at);
    SendMouse(target, QEvent::MouseButtonPress, at, Qt::LeftButton);
    if (target)
        SendMouse(target, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

void Click(QWidget* control)
{
    if (control)
        Click(control, control->rect().center());
}

void Click(Dialog& dialog, int id)
{
    Click(dialog.Control(id));
}

void DoubleClick(QWidget* control, QPoint at)
{
    QPointer<QWidget> target = Target(control, at);
    SendMouse(target, QEvent::MouseButtonPress, at, Qt::LeftButton);
    if (target)
        SendMouse(target, QEvent::MouseButtonRelease, at, Qt::NoButton);
    if (target)
        SendMouse(target, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    if (target)
        SendMouse(target, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

void ClickListItem(Dialog& dialog, int id, int index)
{
    if (auto* list = dialog.ControlAs<ListBoxControl>(id))
        Click(list, ItemCentre(list, index));
}

void DoubleClickListItem(Dialog& dialog, int id, int index)
{
    if (auto* list = dialog.ControlAs<ListBoxControl>(id))
        DoubleClick(list, ItemCentre(list, index));
}

void KeyDown(QWidget* widget, int key, Qt::KeyboardModifiers modifiers, bool autoRepeat)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers, KeyText(key, modifiers), autoRepeat);
    QApplication::sendEvent(widget, &event);
}

void KeyUp(QWidget* widget, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent event(QEvent::KeyRelease, key, modifiers, KeyText(key, modifiers));
    QApplication::sendEvent(widget, &event);
}

void PressKey(Dialog& dialog, int key, Qt::KeyboardModifiers modifiers)
{
    // Chosen once, so the release goes to the widget that got the press even if the press moved
    // the focus.
    QPointer<QWidget> target = KeyTarget(dialog);
    KeyDown(target, key, modifiers);
    if (target)
        KeyUp(target, key, modifiers);
}

void TypeText(Dialog& dialog, int id, const std::string& text)
{
    QWidget* control = dialog.Control(id);
    if (!control)
        return;
    control->setFocus(Qt::OtherFocusReason);
    QWidget* target = control->focusProxy() ? control->focusProxy() : control;
    if (auto* combo = dynamic_cast<QComboBox*>(control); combo && combo->lineEdit())
        target = combo->lineEdit();
    for (const QChar c : QString::fromStdString(text)) {
        const QChar upper = c.toUpper();
        // The key code is that of the capital, while the event's text keeps the character as
        // given: "a" is sent as Key_A with text "a". For "ł" the capital is U+0141, beyond ASCII,
        // so the key is Key_unknown and only the text carries the letter.
        const int key = upper.unicode() >= 0x20 && upper.unicode() < 0x7f ? int(upper.unicode()) : int(Qt::Key_unknown);
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &up);
    }
}

void CloseWindow(QWidget* window)
{
    if (window)
        window->close();
}

void ProcessEvents(int ms)
{
    QElapsedTimer clock;
    clock.start();
    // The body runs before the time is checked, so ms = 0 still makes one pass over the queued
    // events.
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        if (ms > 0)
            QThread::msleep(1);
    } while (clock.elapsed() < ms);
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    return sktest::WaitUntil(done, timeoutMs, [] { QApplication::processEvents(QEventLoop::AllEvents, 10); });
}

bool SaveGrab(QWidget* widget, const std::string& path)
{
    return widget && widget->grab().save(QString::fromStdString(path), "PNG");
}

} // namespace ui::test
