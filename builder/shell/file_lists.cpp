/*
 * Moves entries between two sorted lists and drops those a list must leave out, using only the
 * virtual calls of EntryList. MoveEntry takes a single entry; MoveAllEntries goes through TakeAll
 * and AddAll, which an implementation may override.
 */
#include "builder/shell/file_lists.h"

#include "builder/shell/path_helpers.h"
#include "set/set_files.h"

namespace builder {

std::string DisplayText(const ListEntry& entry)
{
    return platform::DlgDirText(entry);
}

bool IsExcludedEntry(const ListEntry& entry)
{
    if (entry.folder)
        return entry.name == "..";
    // A name without a dot gives an empty extension here, as ExtensionStart then returns its
    // length.
    return set::IsSetExtension(std::string_view(entry.name).substr(ExtensionStart(entry.name)));
}

std::vector<ListEntry> EntryList::TakeAll()
{
    std::vector<ListEntry> entries;
    for (int i = 0; i < Count(); ++i)
        entries.push_back(Entry(i));
    // Removed from the end, so that the indexes still to come do not shift.
    for (int i = Count() - 1; i >= 0; --i)
        Remove(i);
    SetSelection(-1);
    return entries;
}

void EntryList::AddAll(const std::vector<ListEntry>& entries)
{
    for (const ListEntry& entry : entries)
        Add(entry);
}

void RemoveExcludedEntries(EntryList& list)
{
    for (int i = list.Count() - 1; i >= 0; --i)
        if (IsExcludedEntry(list.Entry(i)))
            list.Remove(i);
}

void MoveEntry(EntryList& source, EntryList& dest, int remembered)
{
    const int selected = source.Selection();
    if (selected < 0)
        return;
    // Copied before Remove, after which the index no longer names this entry.
    const ListEntry entry = source.Entry(selected);
    source.Remove(selected);
    dest.Add(entry);
    // source is one entry shorter now; if remembered lies past its end, nothing is selected.
    source.SetSelection(remembered);
}

void MoveSelectedEntry(EntryList& source, EntryList& dest)
{
    if (source.Selection() >= 0)
        MoveEntry(source, dest, source.Selection());
}

void MoveAllEntries(EntryList& source, EntryList& dest)
{
    // What selecting the first entry and moving it, until none is left,
    // comes to: source empty with no selection, dest holding all in order.
    dest.AddAll(source.TakeAll());
}

} // namespace builder
