#pragma once
// A list box of a dialog seen as the entry list that the moves work on.
#include "builder/shell/file_lists.h"
#include "ui/control_objects.h"

namespace builder {

class ListBoxEntries : public EntryList {
public:
    explicit ListBoxEntries(ui::ListBox& list) : list_(list) {}
    int Count() const override { return list_.GetCount(); }
    std::string Text(int index) const override { return list_.GetString(index); }
    int Selection() const override { return list_.GetSelIndex(); }
    void SetSelection(int index) override
    {
        list_.SetSelIndex(index >= 0 && index < list_.GetCount() ? index : -1);
    }
    void Remove(int index) override { list_.DeleteString(index); }
    void Add(const std::string& text) override { list_.AddString(text); }

private:
    ui::ListBox& list_;
};

} // namespace builder
