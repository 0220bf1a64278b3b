#include "ui/control_objects.h"

#include "ui/dialog.h"
#include "ui/standard_controls.h"

#include <algorithm>

namespace ui {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QString& text) { return text.toStdString(); }

int CharacterCount(const QString& text)
{
    return static_cast<int>(text.toUcs4().size());
}

// Index in UTF-16 units of the character at position chars (clamped).
int UnitIndex(const QString& text, int chars)
{
    int units = 0;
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

// ---- ListBox --------------------------------------------------------------

ListBoxControl* ListBox::Widget() const
{
    return dialog_ ? dialog_->ControlAs<ListBoxControl>(id_) : nullptr;
}

int ListBox::AddString(const std::string& text)
{
    ListBoxControl* w = Widget();
    return w ? w->AddString(Q(text)) : -1;
}

int ListBox::InsertString(const std::string& text, int index)
{
    ListBoxControl* w = Widget();
    return w ? w->InsertString(Q(text), index) : -1;
}

int ListBox::DeleteString(int index)
{
    ListBoxControl* w = Widget();
    return w ? w->DeleteString(index) : -1;
}

int ListBox::GetCount() const
{
    const ListBoxControl* w = Widget();
    return w ? w->GetCount() : -1;
}

int ListBox::GetSelIndex() const
{
    const ListBoxControl* w = Widget();
    return w ? w->GetSelIndex() : -1;
}

bool ListBox::SetSelIndex(int index)
{
    ListBoxControl* w = Widget();
    return w && w->SetSelIndex(index);
}

std::string ListBox::GetString(int index) const
{
    const ListBoxControl* w = Widget();
    return w ? S(w->GetString(index)) : std::string();
}

std::string ListBox::GetSelString() const
{
    const int selected = GetSelIndex();
    return selected < 0 ? std::string() : GetString(selected);
}

int ListBox::GetStringLen(int index) const
{
    const ListBoxControl* w = Widget();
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

int ListBox::FindString(const std::string& prefix, int startAfter) const
{
    const ListBoxControl* w = Widget();
    return w ? w->FindString(Q(prefix), startAfter) : -1;
}

int ListBox::FindExactString(const std::string& text, int startAfter) const
{
    const ListBoxControl* w = Widget();
    return w ? w->FindExactString(Q(text), startAfter) : -1;
}

void ListBox::ClearList()
{
    if (ListBoxControl* w = Widget())
        w->ClearList();
}

// ---- ComboBox -------------------------------------------------------------

ComboBoxControl* ComboBox::Widget() const
{
    return dialog_ ? dialog_->ControlAs<ComboBoxControl>(id_) : nullptr;
}

int ComboBox::AddString(const std::string& text)
{
    ComboBoxControl* w = Widget();
    return w ? w->AddString(Q(text)) : -1;
}

int ComboBox::InsertString(const std::string& text, int index)
{
    ComboBoxControl* w = Widget();
    return w ? w->InsertString(Q(text), index) : -1;
}

int ComboBox::DeleteString(int index)
{
    ComboBoxControl* w = Widget();
    return w ? w->DeleteString(index) : -1;
}

int ComboBox::GetCount() const
{
    const ComboBoxControl* w = Widget();
    return w ? w->GetCount() : -1;
}

int ComboBox::GetSelIndex() const
{
    const ComboBoxControl* w = Widget();
    return w ? w->GetSelIndex() : -1;
}

bool ComboBox::SetSelIndex(int index)
{
    ComboBoxControl* w = Widget();
    return w && w->SetSelIndex(index);
}

std::string ComboBox::GetString(int index) const
{
    const ComboBoxControl* w = Widget();
    return w ? S(w->GetString(index)) : std::string();
}

int ComboBox::FindString(const std::string& prefix, int startAfter) const
{
    const ComboBoxControl* w = Widget();
    return w ? w->FindString(Q(prefix), startAfter) : -1;
}

int ComboBox::FindExactString(const std::string& text, int startAfter) const
{
    const ComboBoxControl* w = Widget();
    return w ? w->FindExactString(Q(text), startAfter) : -1;
}

void ComboBox::ClearList()
{
    if (ComboBoxControl* w = Widget())
        w->ClearList();
}

std::string ComboBox::GetText() const
{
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
    const int entry = w->FindString(Q(text));
    if (entry >= 0)
        w->SetSelIndex(entry);
    else
        w->SetEditText(Q(text));
}

void ComboBox::SetEditSel(int start, int end)
{
    ComboBoxControl* w = Widget();
    if (!w || !w->lineEdit())
        return;
    QLineEdit* edit = w->lineEdit();
    const QString text = edit->text();
    const int from = UnitIndex(text, start);
    const int to = end < 0 ? text.size() : UnitIndex(text, end);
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
    const int from = UnitIndex(text, std::max(0, start));
    const int to = end < 0 ? text.size() : UnitIndex(text, end);
    w->setSelection(from, std::max(0, to - from));
}

void Edit::GetSelection(int& start, int& end) const
{
    const EditControl* w = Widget();
    if (!w) {
        start = end = 0;
        return;
    }
    const QString text = w->text();
    if (w->hasSelectedText()) {
        start = CharIndex(text, w->selectionStart());
        end = CharIndex(text, w->selectionEnd());
    } else {
        start = end = CharIndex(text, w->cursorPosition());
    }
}

void Edit::LimitText(int maxChars)
{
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
