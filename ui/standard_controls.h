#pragma once
// The standard control classes: "button", "edit", "static", "listbox",
// "combobox", "scrollbar". Programs reach them through the dialog (by id) and
// the objects of ui/control_objects.h; the widget classes are here for those
// who need more than that.
//
// Notifications (through the owning dialog's OnCommand):
//   button:   BN_CLICKED on a click (also Space on the focused button).
//   listbox:  LBN_SELCHANGE when the user selects an entry (also a click on
//             the entry already selected) or moves the selection, and
//             LBN_DBLCLK on a double click on an item (both with LBS_NOTIFY);
//             LBN_SETFOCUS and LBN_KILLFOCUS always.
//   edit:     EN_CHANGE whenever the text changes (by the user or the
//             program), EN_SETFOCUS, EN_KILLFOCUS, EN_MAXTEXT.
//   combobox: CBN_SELCHANGE when the user picks an entry, CBN_EDITCHANGE when
//             the user edits the text, CBN_DROPDOWN and CBN_CLOSEUP when its
//             list opens and closes, CBN_SETFOCUS, CBN_KILLFOCUS.
#include "ui/uniform_list_view.h"
#include "ui/window_class.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <functional>
#include <string>
#include <vector>

namespace ui {

// Plain and default push buttons (BS_PUSHBUTTON, BS_DEFPUSHBUTTON).
class PushButtonControl : public QPushButton, public DialogControl {
public:
    explicit PushButtonControl(const ControlCreateInfo& info);
    unsigned GetDlgCode() const override;
    void SetButtonStyle(Style style) override;
    std::string GetWindowText() const override;
    void SetWindowText(const std::string& text) override;
};

// BS_CHECKBOX, BS_AUTOCHECKBOX, BS_3STATE, BS_AUTO3STATE. Only the automatic
// kinds change their check mark when clicked; the others leave it to the
// program (CheckDlgButton).
class CheckBoxControl : public QCheckBox, public DialogControl {
public:
    explicit CheckBoxControl(const ControlCreateInfo& info);
    std::string GetWindowText() const override;
    void SetWindowText(const std::string& text) override;

protected:
    void nextCheckState() override;

private:
    bool automatic_ = false;
};

// BS_RADIOBUTTON and BS_AUTORADIOBUTTON. Automatic radio buttons of one group
// (from a control with WS_GROUP to the next) exclude each other.
class RadioButtonControl : public QRadioButton, public DialogControl {
public:
    explicit RadioButtonControl(const ControlCreateInfo& info);
    unsigned GetDlgCode() const override { return DLGC_RADIOBUTTON | DLGC_BUTTON; }
    std::string GetWindowText() const override;
    void SetWindowText(const std::string& text) override;

protected:
    void nextCheckState() override;

private:
    bool automatic_ = false;
};

class GroupBoxControl : public QGroupBox, public DialogControl {
public:
    explicit GroupBoxControl(const ControlCreateInfo& info);
    unsigned GetDlgCode() const override { return DLGC_STATIC; }
    std::string GetWindowText() const override;
    void SetWindowText(const std::string& text) override;
};

// A control that tells its dialog when it gains and loses the focus, with
// the codes of its kind (EN_SETFOCUS and EN_KILLFOCUS for an edit, ...).
template <class Widget, int SetFocusCode, int KillFocusCode>
class NotifiesFocus : public Widget {
public:
    using Widget::Widget;

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        Widget::focusInEvent(event);
        NotifyParent(this, SetFocusCode);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        Widget::focusOutEvent(event);
        NotifyParent(this, KillFocusCode);
    }
};

// Single-line edit (ES_MULTILINE is not offered).
class EditControl : public NotifiesFocus<QLineEdit, EN_SETFOCUS, EN_KILLFOCUS>, public DialogControl {
public:
    explicit EditControl(const ControlCreateInfo& info);
    unsigned GetDlgCode() const override { return DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS; }
    std::string GetWindowText() const override;
    void SetWindowText(const std::string& text) override;
};

// Static text (SS_LEFT, SS_CENTER, SS_RIGHT word-wrapped; SS_LEFTNOWORDWRAP,
// SS_SIMPLE on one line; "&" underlines the next letter unless SS_NOPREFIX),
// SS_ICON (the text names an icon: resourceRoot + "icon/<text>.png"), and the
// rectangles and frames. Drawn on a transparent ground.
class StaticControl : public QWidget, public DialogControl {
public:
    explicit StaticControl(const ControlCreateInfo& info);
    unsigned GetDlgCode() const override { return DLGC_STATIC; }
    std::string GetWindowText() const override;
    void SetWindowText(const std::string& text) override;
    QString Text() const { return text_; }
    // Whether a one-line text without mnemonics is wider than the control
    // (it then shows without its middle and whole in the tooltip).
    bool IsCut() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateToolTip();

    QString text_;
    Style style_;
    QPixmap icon_;
    std::string resourceRoot_;
};

class ListBoxModel;

// A list box. Sorted (LBS_SORT) lists insert added strings in order, without
// regard to case; equal strings keep the order in which they came.
// Entries are one line of the font high; without LBS_NOINTEGRALHEIGHT the box
// shrinks to show whole entries only, as the template's height allows.
// Adding or deleting one entry costs the same in a list of any length.
class ListBoxControl : public NotifiesFocus<UniformListView, LBN_SETFOCUS, LBN_KILLFOCUS>, public DialogControl {
public:
    explicit ListBoxControl(const ControlCreateInfo& info);
    unsigned GetDlgCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
    void Created(const ControlCreateInfo& info) override;
    int EntryHeight() const { return RowHeight(); }

    bool IsSorted() const { return sorted_; }
    int AddString(const QString& text);               // index it went to
    int InsertString(const QString& text, int index); // -1: at the end; -1 on error
    int DeleteString(int index);                      // count left, -1 on error
    int GetCount() const;
    int GetSelIndex() const;            // -1 for none
    bool SetSelIndex(int index);        // -1 clears; false on error
    QString GetString(int index) const; // "" on error
    // A value kept with an entry, out of its text (LB_SETITEMDATA); 0 until set.
    bool SetItemData(int index, long value); // false on error
    long GetItemData(int index) const;       // -1 on error
    int FindString(const QString& prefix, int startAfter = -1) const;
    int FindExactString(const QString& text, int startAfter = -1) const;
    void ClearList();
    // Many entries at once, each with its item data, where AddString would
    // put them one by one; the list is laid out once. texts and itemData pair up.
    void AddStrings(const QStringList& texts, const std::vector<long>& itemData);
    // Takes every entry out, in list order, with its item data.
    void TakeAll(QStringList& texts, std::vector<long>& itemData);

    // Whether the entry's text is wider than its row (it then shows without
    // its middle, and whole in the tooltip and to screen readers).
    bool IsCut(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // An entry wider than the list shows whole in a tooltip.
    bool viewportEvent(QEvent* event) override;

private:
    ListBoxModel* entries_;
    bool sorted_ = false;
    bool notify_ = false;
    bool integralHeight_ = true;
    int quiet_ = 0; // >0 while the program changes the list
};

// A combo box: CBS_SIMPLE and CBS_DROPDOWN with an edit field, CBS_DROPDOWNLIST
// without. CBS_SORT keeps the list in order as ListBoxControl does.
class ComboBoxControl : public NotifiesFocus<QComboBox, CBN_SETFOCUS, CBN_KILLFOCUS>, public DialogControl {
public:
    explicit ComboBoxControl(const ControlCreateInfo& info);
    unsigned GetDlgCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
    std::string GetWindowText() const override;
    void SetWindowText(const std::string& text) override;
    void Created(const ControlCreateInfo& info) override;

    bool IsSorted() const { return sorted_; }
    int AddString(const QString& text);
    int InsertString(const QString& text, int index);
    int DeleteString(int index);
    int GetCount() const { return count(); }
    int GetSelIndex() const { return currentIndex(); }
    bool SetSelIndex(int index);
    QString GetString(int index) const;
    int FindString(const QString& prefix, int startAfter = -1) const;
    int FindExactString(const QString& text, int startAfter = -1) const;
    void ClearList();
    QString EditText() const;
    void SetEditText(const QString& text); // the text goes into the edit field
    void showPopup() override;
    void hidePopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool sorted_ = false;
    int quiet_ = 0;
};

class ScrollBarControl : public QScrollBar, public DialogControl {
public:
    explicit ScrollBarControl(const ControlCreateInfo& info);
};

// Sorted position for text in a list of count entries read by at(i): after
// every entry that compares less or equal without regard to case.
int SortedInsertPosition(const QString& text, int count, const std::function<QString(int)>& at);
// Windows-like search: from startAfter + 1 to the end, then from the start.
int FindInList(const QString& text, bool exact, int startAfter, int count, const std::function<QString(int)>& at);

} // namespace ui
