#include "builder/shell/file_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A sorted list box in memory.
class VectorList : public builder::EntryList {
public:
    explicit VectorList(std::vector<std::string> entries = {}) : entries_(std::move(entries))
    {
        std::sort(entries_.begin(), entries_.end());
    }
    int Count() const override { return int(entries_.size()); }
    std::string Text(int i) const override { return entries_.at(i); }
    int Selection() const override { return selection_; }
    void SetSelection(int i) override { selection_ = (i >= 0 && i < Count()) ? i : -1; }
    void Remove(int i) override
    {
        entries_.erase(entries_.begin() + i);
        if (selection_ == i)
            selection_ = -1;
        else if (selection_ > i)
            --selection_;
    }
    void Add(const std::string& text) override
    {
        entries_.insert(std::upper_bound(entries_.begin(), entries_.end(), text), text);
    }
    const std::vector<std::string>& entries() const { return entries_; }

private:
    std::vector<std::string> entries_;
    int selection_ = -1;
};

using Entries = std::vector<std::string>;

TEST(FileListsTest, ExcludesArchiveSetFilesAndParentFolder)
{
    const std::pair<const char*, bool> cases[] = {
        {"test.sk0", true},   {"test.sk1", true},     {"test.sk2", true},
        {"test.sk3", true},   {"test.sk4", true},     {"[..]", true},
        {"readme.sk", false}, {"[old.sk1]", false},   {"test.sk5", false},
        {"a.b.sk1", false},   {"test.sk0.bak", false}, {"TEST.SK0", false},
        {"prog.exe", false},  {"[save]", false},      {".sk1", true},
        {"a..b", false},      {"[a..b]", false},
    };
    for (auto [entry, excluded] : cases)
        EXPECT_EQ(builder::IsExcludedEntry(entry), excluded) << entry;
}

TEST(FileListsTest, RemoveExcludedKeepsTheRest)
{
    VectorList list({"[..]", "[save]", "data.dat", "prog.exe", "test.sk0", "test.sk1",
                     "test.sk2", "test.sk3", "readme.sk", "[old.sk1]"});
    builder::RemoveExcludedEntries(list);
    EXPECT_EQ(list.entries(), (Entries{"[old.sk1]", "[save]", "data.dat", "prog.exe", "readme.sk"}));
}

TEST(FileListsTest, SingleArrowMovesSelectionAndSelectsTheFollowingEntry)
{
    VectorList left({"a", "b", "c"}), right;
    builder::MoveSelectedEntry(left, right);  // no selection: nothing
    EXPECT_EQ(left.Count(), 3);
    EXPECT_EQ(right.Count(), 0);

    left.SetSelection(0);
    builder::MoveSelectedEntry(left, right);
    EXPECT_EQ(left.entries(), (Entries{"b", "c"}));
    EXPECT_EQ(right.entries(), (Entries{"a"}));
    EXPECT_EQ(left.Text(left.Selection()), "b");

    builder::MoveSelectedEntry(left, right);
    builder::MoveSelectedEntry(left, right);
    EXPECT_EQ(left.Count(), 0);
    EXPECT_EQ(left.Selection(), -1);
    EXPECT_EQ(right.entries(), (Entries{"a", "b", "c"}));
    builder::MoveSelectedEntry(left, right);
    EXPECT_EQ(right.Count(), 3);
}

TEST(FileListsTest, MovingTheLastEntryLeavesNoSelection)
{
    VectorList left({"a", "b", "[savegame.dat]"}), right({"m"});
    left.SetSelection(2);
    builder::MoveEntry(left, right, 2);
    EXPECT_EQ(left.Selection(), -1);
    EXPECT_EQ(right.entries(), (Entries{"b", "m"}));
    left.SetSelection(0);
    builder::MoveEntry(left, right, 0);
    EXPECT_EQ(right.entries(), (Entries{"[savegame.dat]", "b", "m"}));
}

TEST(FileListsTest, DoubleArrowMovesEverythingInSortedOrder)
{
    VectorList left({"prog.exe", "[save]", "data.dat"}), right({"b.txt"});
    builder::MoveAllEntries(left, right);
    EXPECT_EQ(left.Count(), 0);
    EXPECT_EQ(right.entries(), (Entries{"[save]", "b.txt", "data.dat", "prog.exe"}));

    VectorList empty;
    builder::MoveAllEntries(empty, left);
    EXPECT_EQ(left.Count(), 0);
}

} // namespace
