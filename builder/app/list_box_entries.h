#pragma once
// A list box of a dialog seen as the entry list that the moves work on. Each
// entry's kind is the list box's item data, so no file name passes for a folder.
#include "builder/shell/file_lists.h"
#include "ui/control_objects.h"

namespace builder {

class ListBoxEntries : public EntryList {
public:
    explicit ListBoxEntries(ui::ListBox& list) : list_(list) {}
    int Count() const override { return list_.GetCount(); }
    ListEntry Entry(int index) const override
    {
        const std::string text = list_.GetString(index);
        if (list_.GetItemData(index) == kFolder)
            return {platform::DlgDirSelect(text), true};
        return {text, false};
    }
    int Selection() const override { return list_.GetSelIndex(); }
    void SetSelection(int index) override
    {
        list_.SetSelIndex(index >= 0 && index < list_.GetCount() ? index : -1);
    }
    void Remove(int index) override { list_.DeleteString(index); }
    void Add(const ListEntry& entry) override
    {
        list_.SetItemData(list_.AddString(DisplayText(entry)), entry.folder ? kFolder : kFile);
    }

private:
    static constexpr long kFile = 0;
    static constexpr long kFolder = 1;
    ui::ListBox& list_;
};

} // namespace builder
