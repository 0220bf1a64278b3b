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
    ListEntry Entry(int index) const override { return EntryOf(list_.GetString(index), list_.GetItemData(index)); }
    int Selection() const override { return list_.GetSelIndex(); }
    void SetSelection(int index) override { list_.SetSelIndex(index >= 0 && index < list_.GetCount() ? index : -1); }
    void Remove(int index) override { list_.DeleteString(index); }
    void Add(const ListEntry& entry) override
    {
        list_.SetItemData(list_.AddString(DisplayText(entry)), entry.folder ? kFolder : kFile);
    }
    std::vector<ListEntry> TakeAll() override
    {
        std::vector<ListEntry> entries;
        for (ui::ListItem& item : list_.TakeAll())
            entries.push_back(EntryOf(std::move(item.text), item.data));
        return entries;
    }
    void AddAll(const std::vector<ListEntry>& entries) override
    {
        std::vector<ui::ListItem> items;
        items.reserve(entries.size());
        for (const ListEntry& entry : entries)
            items.push_back({DisplayText(entry), entry.folder ? kFolder : kFile});
        list_.AddStrings(items);
    }

private:
    static ListEntry EntryOf(std::string text, long data)
    {
        if (data == kFolder)
            return {platform::DlgDirSelect(text), true};
        return {std::move(text), false};
    }

    static constexpr long kFile = 0;
    static constexpr long kFolder = 1;
    ui::ListBox& list_;
};

} // namespace builder
