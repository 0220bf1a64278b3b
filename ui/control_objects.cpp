/*
 * Carries list-box, combo-box and edit operations from a handle, which is a dialog pointer and a
 * control id, to the live Qt widget. The widget is looked up anew for each operation through
 * Widget(), so a handle may exist before its control does, and a missing control gives an error or
 * empty value, or no action. Texts change between UTF-8 and QString on the way. Callers count
 * positions in characters while Qt counts UTF-16 units, so the helpers at the top convert between
 * the two.
 */
#include "ui/control_objects.h"

#include "ui/dialog.h"
#include "ui/qt_text.h"
#include "ui/standard_controls.h"

#include <algorithm>

namespace ui {

namespace {

// Counts code points: toUcs4() joins a surrogate pair into one, so "a" and an emoji make 2
// characters where size() says 3.
int CharacterCount(const QString& text)
{
    return static_cast<int>(text.toUcs4().size());
}

// Index in UTF-16 units of the character at position chars (clamped).
int UnitIndex(const QString& text, int chars)
{
    int units = 0;
    // A high surrogate steps over two units unless it is the last one, so a cut does not split a
    // pair. In "a", emoji, "b", chars 2 gives 1 + 2 = 3 units; a negative count gives 0.
    for (int c = 0; c < chars && units < text.size(); ++c)
        units += (text[units].isHighSurrogate() && units + 1 < text.size()) ? 2 : 1;
    return units;
}

int CharIndex(const QString& text, int units)
{
    return CharacterCount(text.left(units));
}

// The first maxChars characters of a text (all of it for a negative count).
std::string CutToCharacters(const std::string& text, int maxChars)
{
    if (maxChars < 0)
        return text;
    const QString q = Q(text);
    return S(q.left(UnitIndex(q, maxChars)));
}

} // namespace

// ---- ListBox and ComboBox -------------------------------------------------

template <class Control>
Control* ListObject<Control>::Widget() const
{
    return dialog_ ? dialog_->ControlAs<Control>(id_) : nullptr;
}

template <class Control>
int ListObject<Control>::AddString(const std::string& text)
{
    Control* w = Widget();
    return w ? w->AddString(Q(text)) : -1;
}

template <class Control>
int ListObject<Control>::InsertString(const std::string& text, int index)
{
    Control* w = Widget();
    return w ? w->InsertString(Q(text), index) : -1;
}

template <class Control>
int ListObject<Control>::DeleteString(int index)
{
    Control* w = Widget();
    return w ? w->DeleteString(index) : -1;
}

template <class Control>
int ListObject<Control>::GetCount() const
{
    const Control* w = Widget();
    return w ? w->GetCount() : -1;
}

template <class Control>
int ListObject<Control>::GetSelIndex() const
{
    const Control* w = Widget();
    return w ? w->GetSelIndex() : -1;
}

template <class Control>
bool ListObject<Control>::SetSelIndex(int index)
{
    Control* w = Widget();
    return w && w->SetSelIndex(index);
}

template <class Control>
std::string ListObject<Control>::GetString(int index) const
{
    const Control* w = Widget();
    return w ? S(w->GetString(index)) : std::string();
}

template <class Control>
int ListObject<Control>::FindString(const std::string& prefix, int startAfter) const
{
    const Control* w = Widget();
    return w ? w->FindString(Q(prefix), startAfter) : -1;
}

template <class Control>
int ListObject<Control>::FindExactString(const std::string& text, int startAfter) const
{
    const Control* w = Widget();
    return w ? w->FindExactString(Q(text), startAfter) : -1;
}

template <class Control>
void ListObject<Control>::ClearList()
{
    if (Control* w = Widget())
        w->ClearList();
}

// The member bodies are in this file, so the instantiations must be too; the header's extern
// declarations stop other files from making their own.
template class ListObject<ListBoxControl>;
template class ListObject<ComboBoxControl>;

// ---- ListBox --------------------------------------------------------------

std::string ListBox::GetSelString() const
{
    const int selected = GetSelIndex();
    return selected < 0 ? std::string() : GetString(selected);
}

int ListBox::GetStringLen(int index) const
{
    const ListBoxControl* w = Widget();
    // The index is tested first so that a bad one gives -1 while an empty entry gives 0.
    if (!w || index < 0 || index >= w->GetCount())
        return -1;
    return CharacterCount(w->GetString(index));
}

bool ListBox::SetItemData(int index, long value)
{
    ListBoxControl* w = Widget();
    return w && w->SetItemData(index, value);
}

long ListBox::GetItemData(int index) const
{
    const ListBoxControl* w = Widget();
    return w ? w->GetItemData(index) : -1;
}

void ListBox::AddStrings(const std::vector<ListItem>& items)
{
    ListBoxControl* w = Widget();
    if (!w)
        return;
    // Entry i of texts belongs with entry i of data; both go over in one call.
    QStringList texts;
    std::vector<long> data;
    texts.reserve(static_cast<qsizetype>(items.size()));
    data.reserve(items.size());
    for (const ListItem& item : items) {
        texts.append(Q(item.text));
        data.push_back(item.data);
    }
    w->AddStrings(texts, data);
}

std::vector<ListItem> ListBox::TakeAll()
{
    std::vector<ListItem> items;
    ListBoxControl* w = Widget();
    if (!w)
        return items;
    QStringList texts;
    std::vector<long> data;
    w->TakeAll(texts, data);
    items.reserve(data.size());
    // Relies on the widget filling texts and data to the same length.
    for (qsizetype i = 0; i < texts.size(); ++i)
        items.push_back({S(texts[i]), data[static_cast<std::size_t>(i)]});
    return items;
}

// ---- ComboBox -------------------------------------------------------------

std::string ComboBox::GetText() const
{
    // Leaves out the terminating zero: a declared length of 21 allows 20 characters, and 0 passes
    // -1, which returns the whole text.
    return GetText(textLength_ > 0 ? textLength_ - 1 : -1);
}

std::string ComboBox::GetText(int maxChars) const
{
    const ComboBoxControl* w = Widget();
    return w ? CutToCharacters(S(w->EditText()), maxChars) : std::string();
}

void ComboBox::SetText(const std::string& text)
{
    ComboBoxControl* w = Widget();
    if (!w)
        return;
    // The search begins at the top, so with entries "Red" and "Reed" the text "Re" selects "Red".
    const int entry = w->FindString(Q(text));
    if (entry >= 0)
        w->SetSelIndex(entry);
    else
        w->SetEditText(Q(text));
}

void ComboBox::SetEditSel(int start, int end)
{
    ComboBoxControl* w = Widget();
    // A combo box without an edit field has no lineEdit() and ignores the call.
    if (!w || !w->lineEdit())
        return;
    QLineEdit* edit = w->lineEdit();
    const QString text = edit->text();
    const int from = UnitIndex(text, start);
    const int to = end < 0 ? text.size() : UnitIndex(text, end);
    // An end before start becomes length 0; a negative length would make Qt select backwards.
    edit->setSelection(from, std::max(0, to - from));
}

// ---- Edit -----------------------------------------------------------------

EditControl* Edit::Widget() const
{
    return dialog_ ? dialog_->ControlAs<EditControl>(id_) : nullptr;
}

std::string Edit::GetText() const
{
    return GetText(textLength_ > 0 ? textLength_ - 1 : -1);
}

std::string Edit::GetText(int maxChars) const
{
    const EditControl* w = Widget();
    return w ? CutToCharacters(S(w->text()), maxChars) : std::string();
}

void Edit::SetText(const std::string& text)
{
    if (EditControl* w = Widget())
        w->setText(Q(text));
}

void Edit::Clear()
{
    SetText(std::string());
}

void Edit::SetSelection(int start, int end)
{
    EditControl* w = Widget();
    if (!w)
        return;
    const QString text = w->text();
    // In "a", emoji, "b", start 1 and end 2 become units 1 and 3, so two units are selected for
    // the one character.
    const int from = UnitIndex(text, std::max(0, start));
    const int to = end < 0 ? text.size() : UnitIndex(text, end);
    w->setSelection(from, std::max(0, to - from));
}

void Edit::GetSelection(int& start, int& end) const
{
    const EditControl* w = Widget();
    if (!w) {
        // Both are set even without a control, so the caller does not read stale values.
        start = end = 0;
        return;
    }
    const QString text = w->text();
    if (w->hasSelectedText()) {
        start = CharIndex(text, w->selectionStart());
        // Qt's selectionEnd() is one past the last selected unit, which makes the converted range
        // half open.
        end = CharIndex(text, w->selectionEnd());
    } else {
        start = end = CharIndex(text, w->cursorPosition());
    }
}

void Edit::LimitText(int maxChars)
{
    // 32767 is QLineEdit's own default maximum, so a count of zero or less puts that default back.
    if (EditControl* w = Widget())
        w->setMaxLength(maxChars > 0 ? maxChars : 32767);
}

int Edit::GetTextLen() const
{
    const EditControl* w = Widget();
    return w ? CharacterCount(w->text()) : 0;
}

bool Edit::IsModified() const
{
    const EditControl* w = Widget();
    return w && w->isModified();
}

void Edit::ClearModify()
{
    if (EditControl* w = Widget())
        w->setModified(false);
}

} // namespace ui
