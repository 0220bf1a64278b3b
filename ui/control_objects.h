#pragma once
// List-box, combo-box and edit objects addressed by control id. An object is
// a handle on the control with that id in a dialog; it may be made in the
// dialog's constructor and used from SetupWindow on. Texts are UTF-8.
// Indexes count from 0; -1 stands for "none" and for errors, as LB_ERR does.
#include <string>
#include <vector>

class QWidget;

namespace ui {

class Dialog;
class ListBoxControl;
class ComboBoxControl;
class EditControl;

// What list boxes and combo boxes share: the entries of the list.
template <class Control>
class ListObject {
public:
    int Id() const { return id_; }
    Control* Widget() const; // nullptr when the dialog has no such control

    int AddString(const std::string& text);               // index; sorted with LBS_SORT / CBS_SORT
    int InsertString(const std::string& text, int index); // -1: at the end; never sorted
    int DeleteString(int index);                          // count left, -1 on error
    int GetCount() const;
    int GetSelIndex() const;
    bool SetSelIndex(int index); // -1 removes the selection
    std::string GetString(int index) const;
    // Case-insensitive search for an entry that begins with prefix (FindString)
    // or equals text (FindExactString), after index startAfter, wrapping round.
    int FindString(const std::string& prefix, int startAfter = -1) const;
    int FindExactString(const std::string& text, int startAfter = -1) const;
    void ClearList();

protected:
    ListObject(Dialog* dialog, int id) : dialog_(dialog), id_(id) {}

    Dialog* dialog_;
    int id_;
};

extern template class ListObject<ListBoxControl>;
extern template class ListObject<ComboBoxControl>;

// An entry of a list box with its item data.
struct ListItem {
    std::string text;
    long data = 0;
};

class ListBox : public ListObject<ListBoxControl> {
public:
    ListBox(Dialog* dialog, int id) : ListObject(dialog, id) {}

    std::string GetSelString() const;  // "" without a selection
    int GetStringLen(int index) const; // characters, -1 on error
    // A value kept with an entry, out of its text; 0 until set, -1 on error.
    bool SetItemData(int index, long value);
    long GetItemData(int index) const;
    // Many entries at once, each where AddString would put it; one layout.
    void AddStrings(const std::vector<ListItem>& items);
    // Every entry with its data, in list order; the list is left empty.
    std::vector<ListItem> TakeAll();
};

class ComboBox : public ListObject<ComboBoxControl> {
public:
    // textLength: the room for the text including its terminating zero, as
    // the object was declared; GetText returns at most textLength - 1
    // characters (0: no limit).
    ComboBox(Dialog* dialog, int id, int textLength = 0) : ListObject(dialog, id), textLength_(textLength) {}

    // The text of the edit field (of the selected entry without one).
    std::string GetText() const;
    std::string GetText(int maxChars) const;
    // When an entry of the list begins with text, that entry is selected;
    // otherwise text goes into the edit field. Either way it is selected whole.
    void SetText(const std::string& text);
    void SetEditSel(int start, int end); // end -1: to the end of the text

private:
    int textLength_;
};

class Edit {
public:
    Edit(Dialog* dialog, int id, int textLength = 0) : dialog_(dialog), id_(id), textLength_(textLength) {}
    int Id() const { return id_; }
    EditControl* Widget() const;

    std::string GetText() const; // at most textLength - 1 characters when declared
    std::string GetText(int maxChars) const;
    void SetText(const std::string& text);
    void Clear();
    // Selects from start up to end (end -1: to the end of the text).
    void SetSelection(int start, int end);
    void SelectAll() { SetSelection(0, -1); }
    // The selected range [start, end) in characters; both the caret when none.
    void GetSelection(int& start, int& end) const;
    // The most characters the user may type (0: no limit of ours).
    void LimitText(int maxChars);
    int GetTextLen() const;
    bool IsModified() const;
    void ClearModify();

private:
    Dialog* dialog_;
    int id_;
    int textLength_;
};

} // namespace ui
