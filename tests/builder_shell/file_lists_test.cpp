/*
 * Checks how entries move between two list boxes and which entries are dropped, using an in-memory
 * list in place of a window control. VectorList implements the list interface, keeps its entries
 * sorted by display text and tracks one selection, so the free functions under test see ordinary
 * indices. The tests fill one or two such lists, call the function and compare the texts from top
 * to bottom. An index is good only until the next Add or Remove, since both can shift the entries.
 */
#include "builder/shell/file_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using builder::ListEntry;

// A sorted list box in memory, sorted by what it shows.
class VectorList : public builder::EntryList {
public:
    explicit VectorList(std::vector<ListEntry> entries = {})
    {
        for (const ListEntry& e : entries)
            Add(e);
    }
    int Count() const override { return int(entries_.size()); }
    ListEntry Entry(int i) const override { return entries_.at(i); }
    int Selection() const override { return selection_; }
    // An index outside 0 to Count() - 1 means no selection, so selecting index 2 of a two-entry
    // list gives -1.
    void SetSelection(int i) override { selection_ = (i >= 0 && i < Count()) ? i : -1; }
    void Remove(int i) override
    {
        // Erasing comes first and the selection is then fitted to the shorter list: with entry 2
        // selected, removing 0 leaves 1, and removing 2 itself leaves -1.
        entries_.erase(entries_.begin() + i);
        if (selection_ == i)
            selection_ = -1;
        else if (selection_ > i)
            --selection_;
    }
    void Add(const ListEntry& entry) override
    {
        // The insertion point lies after equal texts, so entries that look the same keep the order
        // they were added in. Folders show in brackets, and "[" sorts before small letters, which
        // puts "[save]" ahead of "data.dat".
        const auto at = std::upper_bound(
            entries_.begin(), entries_.end(), entry,
            [](const ListEntry& a, const ListEntry& b) { return builder::DisplayText(a) < builder::DisplayText(b); });
        entries_.insert(at, entry);
    }
    // What the list shows, top to bottom.
    std::vector<std::string> texts() const
    {
        std::vector<std::string> t;
        for (const ListEntry& e : entries_)
            t.push_back(builder::DisplayText(e));
        return t;
    }

private:
    std::vector<ListEntry> entries_;
    int selection_ = -1;
};

using Texts = std::vector<std::string>;

ListEntry File(const char* name)
{
    return {name, false};
}
ListEntry Folder(const char* name)
{
    return {name, true};
}

TEST(FileListsTest, ExcludesArchiveSetFilesAndParentFolder)
{
    // The results fit a comparison of everything from the first dot, ignoring case: "OLD.SK0" is
    // dropped, while "a.b.sk1" and "test.sk0.bak" stay. The kind counts too, as a folder "old.sk1"
    // stays and only a folder named ".." goes.
    const std::pair<ListEntry, bool> cases[] = {
        {File("test.sk0"), true},   {File("test.sk1"), true},      {File("test.sk2"), true},
        {File("test.sk3"), true},   {File("test.sk4"), true},      {Folder(".."), true},
        {File("readme.sk"), false}, {Folder("old.sk1"), false},    {File("test.sk5"), false},
        {File("a.b.sk1"), false},   {File("test.sk0.bak"), false}, {File("prog.exe"), false},
        {Folder("save"), false},    {File(".sk1"), true},          {File("a..b"), false},
        {Folder("a..b"), false},    {File("[..]"), false},         {File(".."), false},
        {File("OLD.SK0"), true},    {File("Old.Sk3"), true},       {File("OLD.SK4"), true},
        {Folder("OLD.SK2"), false},
    };
    for (const auto& [entry, excluded] : cases)
        EXPECT_EQ(builder::IsExcludedEntry(entry), excluded)
            << builder::DisplayText(entry) << " folder " << entry.folder;
}

TEST(FileListsTest, FilesNamedLikeFoldersShowTheirNameAndStayFiles)
{
    for (const char* name : {"[.]", "[]", "[x]", "[..]"}) {
        EXPECT_EQ(builder::DisplayText(File(name)), name);
        VectorList left({File(name)}), right;
        left.SetSelection(0);
        builder::MoveSelectedEntry(left, right);
        ASSERT_EQ(right.Count(), 1);
        EXPECT_EQ(right.Entry(0), File(name)) << "the move keeps the kind";
    }
    EXPECT_EQ(builder::DisplayText(Folder("x")), "[x]");
}

TEST(FileListsTest, RemoveExcludedKeepsTheRest)
{
    // The dropped test.sk files sort next to each other, so a removal loop that stepped forward
    // after each Remove would skip every second one.
    VectorList list({Folder(".."), Folder("save"), File("data.dat"), File("prog.exe"), File("test.sk0"),
                     File("test.sk1"), File("test.sk2"), File("test.sk3"), File("readme.sk"), Folder("old.sk1")});
    builder::RemoveExcludedEntries(list);
    EXPECT_EQ(list.texts(), (Texts{"[old.sk1]", "[save]", "data.dat", "prog.exe", "readme.sk"}));
}

TEST(FileListsTest, SingleArrowMovesSelectionAndSelectsTheFollowingEntry)
{
    VectorList left({File("a"), File("b"), File("c")}), right;
    builder::MoveSelectedEntry(left, right); // no selection: nothing
    EXPECT_EQ(left.Count(), 3);
    EXPECT_EQ(right.Count(), 0);

    left.SetSelection(0);
    builder::MoveSelectedEntry(left, right);
    EXPECT_EQ(left.texts(), (Texts{"b", "c"}));
    EXPECT_EQ(right.texts(), (Texts{"a"}));
    // Remove cleared the selection along with "a", so the move has to select index 0 again, which
    // now holds "b".
    EXPECT_EQ(left.Entry(left.Selection()).name, "b");

    // No SetSelection is needed in between: each move must leave the next entry selected for these
    // calls to empty the list.
    builder::MoveSelectedEntry(left, right);
    builder::MoveSelectedEntry(left, right);
    EXPECT_EQ(left.Count(), 0);
    EXPECT_EQ(left.Selection(), -1);
    EXPECT_EQ(right.texts(), (Texts{"a", "b", "c"}));
    builder::MoveSelectedEntry(left, right);
    EXPECT_EQ(right.Count(), 3);
}

TEST(FileListsTest, MovingTheLastEntryLeavesNoSelection)
{
    VectorList left({File("a"), File("b"), Folder("savegame.dat")}), right({File("m")});
    // Sorted order is "[savegame.dat]", "a", "b", so index 2 is "b" although the folder was given
    // last.
    left.SetSelection(2);
    builder::MoveEntry(left, right, 2);
    EXPECT_EQ(left.Selection(), -1);
    EXPECT_EQ(right.texts(), (Texts{"b", "m"}));
    left.SetSelection(0);
    builder::MoveEntry(left, right, 0);
    EXPECT_EQ(right.texts(), (Texts{"[savegame.dat]", "b", "m"}));
    EXPECT_EQ(right.Entry(0), Folder("savegame.dat"));
}

TEST(FileListsTest, DoubleArrowMovesEverythingInSortedOrder)
{
    VectorList left({File("prog.exe"), Folder("save"), File("data.dat")}), right({File("b.txt")});
    builder::MoveAllEntries(left, right);
    EXPECT_EQ(left.Count(), 0);
    EXPECT_EQ(right.texts(), (Texts{"[save]", "b.txt", "data.dat", "prog.exe"}));

    VectorList empty;
    // left was emptied above, so this is a move from an empty list to an empty list.
    builder::MoveAllEntries(empty, left);
    EXPECT_EQ(left.Count(), 0);
}

} // namespace
