#pragma once
// The two lists of the main window: which entries they leave out and how
// entries move between them.
#include "platform/core/dir_list.h"

#include <string>
#include <string_view>
#include <vector>

namespace builder {

// An entry of the two lists: a file or a subfolder of the packed directory,
// its kind kept beside its name. Only the display shows folders in brackets.
using ListEntry = platform::DirListEntry;

// What a list shows for an entry.
std::string DisplayText(const ListEntry& entry);

// Archive-set files (extension .sk0 to .sk4 in any case, from the first
// ".") and the parent folder.
bool IsExcludedEntry(const ListEntry& entry);

// What the moves need of a sorted list box.
class EntryList {
public:
    virtual ~EntryList() = default;
    virtual int Count() const = 0;
    virtual ListEntry Entry(int index) const = 0;
    // Index of the selected entry, -1 for none.
    virtual int Selection() const = 0;
    // Selects index; an index outside the list selects nothing.
    virtual void SetSelection(int index) = 0;
    virtual void Remove(int index) = 0;
    // Adds an entry at the sorted place of its display text.
    virtual void Add(const ListEntry& entry) = 0;
    // Takes every entry out, in list order; nothing stays selected.
    virtual std::vector<ListEntry> TakeAll();
    // Adds entries as Add does, one after the other.
    virtual void AddAll(const std::vector<ListEntry>& entries);
};

// Walks the list from its last entry to its first and removes excluded ones.
void RemoveExcludedEntries(EntryList& list);

// A double click in source: the selected entry goes to dest, and the entry
// at remembered (the index selected when source last notified) is selected.
void MoveEntry(EntryList& source, EntryList& dest, int remembered);

// The single arrows: a double click in source when it has a selection.
void MoveSelectedEntry(EntryList& source, EntryList& dest);

// The double arrows: every entry of source goes, as one by one from the top.
void MoveAllEntries(EntryList& source, EntryList& dest);

} // namespace builder
