#pragma once
// The programs that the runner may start, as full paths.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace builder {

// Order of the run-file list: the letters a to z count as their capitals,
// every other character by its code; a text that starts a longer one comes
// first. Negative, zero or positive like strcmp.
int CompareRunFiles(std::string_view a, std::string_view b);

// Sorted by CompareRunFiles, without two texts that compare equal. Each
// text carries its mark "terminal program".
class TRunFileCollection {
public:
    TRunFileCollection();

    // Puts text into its sorted place; false (and no change, not even to the
    // mark) when an equal text is already there.
    bool Insert(std::string text, bool terminal = false);
    void AtDelete(std::size_t index);
    std::size_t Count() const { return texts_.size(); }
    const std::string& At(std::size_t index) const { return texts_.at(index); }
    // Index of the text that compares equal to text, or -1.
    int IndexOf(std::string_view text) const;
    void FreeAll();

    const std::vector<std::string>& Texts() const { return texts_; }

    // Whether the program at index runs in a terminal.
    bool IsTerminal(std::size_t index) const { return terminal_.at(index); }
    void SetTerminal(std::size_t index, bool terminal) { terminal_.at(index) = terminal; }

private:
    std::vector<std::string> texts_;
    std::vector<bool> terminal_; // one per text
};

// A program that the user chose: inserted, marked as a terminal program
// when its file links no display library.
bool InsertChosenProgram(TRunFileCollection& files, std::string path);

} // namespace builder
