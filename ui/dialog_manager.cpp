// The dialog manager of Dialog: the initial focus, Enter and Esc, the
// mnemonics, and the default button that follows the focus.
#include "ui/dialog.h"

#include "ui/qt_text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

namespace ui {

// A focus already set inside the client area is kept, so a choice made in setup code wins over the
// search. isHidden() reports only an explicit hide; isVisible() would be false for every child
// while the dialog itself is not yet shown.
void Dialog::ChooseInitialFocus()
{
    QWidget* chosen = focusWidget();
    if (chosen && client_->isAncestorOf(chosen))
        return;
    for (QWidget* control : controls_)
        if ((ControlStyle(control) & WS_TABSTOP) && control->isEnabled() && !control->isHidden() &&
            control->focusPolicy() != Qt::NoFocus) {
            control->setFocus(Qt::TabFocusReason);
            return;
        }
}

// A control may be built of inner widgets, so the focus counts as the control's own when it lies
// on a child of it. Gives -1 when the focus is outside the client area or on something other than
// a push button.
int Dialog::FocusedPushButtonId() const
{
    QWidget* focused = QApplication::focusWidget();
    if (!focused || !client_->isAncestorOf(focused))
        return -1;
    for (QWidget* control : controls_)
        if ((control == focused || control->isAncestorOf(focused)) && IsPushButton(control))
            return ControlId(control);
    return -1;
}

void Dialog::keyPressEvent(QKeyEvent* event)
{
    // Enter on the numeric keypad carries KeypadModifier, which must not make it count as a
    // modified key.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && event->key() == Qt::Key_Escape) {
        if (!mainWindow_)
            DispatchNotify(IDCANCEL, BN_CLICKED);
        return;
    }
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        int id = FocusedPushButtonId();
        if (id < 0)
            id = DefaultButtonId();
        const QWidget* button = Control(id);
        // A disabled button swallows Enter with a beep; the key does not pass on to another
        // button.
        if (button && !button->isEnabled()) {
            MessageBeep();
            return;
        }
        // An ordinary dialog gets the command even when no control has the id, so Enter still
        // reaches Ok() in a dialog without an OK button. A main window needs a real button.
        if (button || !mainWindow_)
            DispatchNotify(id, BN_CLICKED);
        return;
    }
    if (HandleMnemonic(event))
        return;
    // Passes over QDialog::keyPressEvent, which has its own handling of Enter and Esc and would
    // bypass the command path above.
    QWidget::keyPressEvent(event);
}

// The "&" letter of a control's window text: Alt and the letter (or the
// letter alone when the focused control did not take it) clicks that button,
// or, for a label, moves the focus to the control after it.
bool Dialog::HandleMnemonic(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier && mods != Qt::AltModifier)
        return false;
    QChar letter;
    // Qt's key codes from Key_0 to Key_Z equal the characters' own codes, so the letter is known
    // even when Alt leaves text() empty. The punctuation within that range is dropped by the
    // letter-or-number test below.
    if (event->key() >= Qt::Key_0 && event->key() <= Qt::Key_Z)
        letter = QChar(event->key()).toLower();
    else if (!event->text().isEmpty())
        letter = event->text()[0].toLower();
    if (letter.isNull() || !letter.isLetterOrNumber())
        return false;

    const int count = static_cast<int>(controls_.size());
    const int focused = [this] {
        const int id = FocusedControlId();
        for (size_t i = 0; i < controls_.size(); ++i)
            if (ControlId(controls_[i]) == id)
                return static_cast<int>(i);
        return -1;
    }();
    for (int n = 1; n <= count; ++n) {
        // The search starts after the focused control and wraps, reaching that control last, so
        // repeated presses step through controls sharing a letter. With 5 controls and the focus
        // at 2 the order is 3, 4, 0, 1, 2; with no focus (-1) it starts at 0.
        QWidget* control = controls_[(focused + n + count) % count];
        if (control->isHidden() || !control->isEnabled())
            continue;
        const DialogControl* known = AsDialogControl(control);
        const unsigned code = known ? known->GetDlgCode() : 0;
        // Under SS_NOPREFIX an "&" in a label is plain text and marks no letter.
        if ((code & DLGC_STATIC) && (ControlStyle(control) & SS_NOPREFIX))
            continue;
        std::string text;
        if (known)
            text = known->GetWindowText();
        else if (const auto* button = dynamic_cast<const QAbstractButton*>(control))
            text = button->text().toStdString();
        const QString q = Q(text);
        // Finds the first "&" that marks a letter. A pair "&&" stands for a literal "&" and is
        // skipped whole: "A&&B &C" gives 5, not 1. An "&" at the very end marks nothing.
        const int amp = [&q] {
            for (int i = 0; i + 1 < q.size(); ++i) {
                if (q[i] != '&')
                    continue;
                if (q[i + 1] != '&')
                    return i;
                ++i;
            }
            return -1;
        }();
        if (amp < 0 || q[amp + 1].toLower() != letter)
            continue;
        if (code & DLGC_STATIC) {
            // Index focused + n is the label itself, so k counts on from there, wrapping round,
            // and stops before coming back to it. The key counts as used even if no control can
            // take the focus.
            for (int k = 1; k < count; ++k) {
                QWidget* next = controls_[(focused + n + k + count) % count];
                if (next->focusPolicy() != Qt::NoFocus && next->isEnabled() && !next->isHidden()) {
                    next->setFocus(Qt::ShortcutFocusReason);
                    break;
                }
            }
        } else if (auto* button = dynamic_cast<QAbstractButton*>(control)) {
            // The focus moves before the click, so a handler started by click() already finds it
            // on the button.
            button->setFocus(Qt::ShortcutFocusReason);
            button->click();
        } else if (IsPushButton(control)) {
            DispatchNotify(ControlId(control), BN_CLICKED);
        } else {
            control->setFocus(Qt::ShortcutFocusReason);
        }
        return true;
    }
    return false;
}

int Dialog::FocusedControlId() const
{
    // QApplication::focusWidget() belongs to whichever window is active. While this dialog is
    // inactive, its own focusWidget() still remembers the control that will get the focus back.
    QWidget* focused = isActiveWindow() ? QApplication::focusWidget() : focusWidget();
    if (!focused)
        focused = focusWidget();
    for (QWidget* control : controls_)
        if (focused && (control == focused || control->isAncestorOf(focused)))
            return ControlId(control);
    return -1;
}

// The style is asked first because OnFocusChanged() moves it along with the focus; defaultId_ is
// the dialog's lasting choice, and IDOK the last resort.
int Dialog::DefaultButtonId() const
{
    for (QWidget* control : controls_)
        if (IsDefaultPushButton(control))
            return ControlId(control);
    return defaultId_ > 0 ? defaultId_ : IDOK;
}

void Dialog::SetDefaultButton(int id)
{
    defaultId_ = id;
    for (QWidget* control : controls_)
        if (IsPushButton(control))
            AsDialogControl(control)->SetButtonStyle(ControlId(control) == id ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
}

// The dialog manager's default frame: a push button with the focus is the
// default one; when the focus goes to another control, the dialog's own
// default button is again.
void Dialog::OnFocusChanged(QWidget* now)
{
    // When the focus leaves for another window or for nothing, the default frame stays where it
    // was.
    if (!now || !client_->isAncestorOf(now))
        return;
    QWidget* focusedButton = nullptr;
    for (QWidget* control : controls_)
        if ((control == now || control->isAncestorOf(now)) && IsPushButton(control))
            focusedButton = control;
    // With OK as default and the focus moving to Cancel, OK loses the style and Cancel gets it.
    // defaultId_ is left alone, so the branch below can give the frame back to OK later.
    if (focusedButton) {
        for (QWidget* control : controls_)
            if (control != focusedButton && IsDefaultPushButton(control))
                AsDialogControl(control)->SetButtonStyle(BS_PUSHBUTTON);
        if (!IsDefaultPushButton(focusedButton))
            AsDialogControl(focusedButton)->SetButtonStyle(BS_DEFPUSHBUTTON);
        return;
    }
    // Without a default button of its own the dialog has none now.
    for (QWidget* control : controls_) {
        if (!IsPushButton(control))
            continue;
        // Styles are set only where they differ, which spares the other buttons a needless change
        // on each move of the focus.
        const bool shouldBeDefault = defaultId_ > 0 && ControlId(control) == defaultId_;
        if (shouldBeDefault != IsDefaultPushButton(control))
            AsDialogControl(control)->SetButtonStyle(shouldBeDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    }
}

} // namespace ui
