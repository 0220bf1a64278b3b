/*
 * Keeps the programs the runner may start in two parallel vectors, the texts and their terminal
 * marks, sorted by CompareRunFiles. Insert finds the place by binary search and refuses an equal
 * text; AtDelete and FreeAll change both vectors together, so that an index means the same program
 * in both. InsertChosenProgram derives the mark from the program's file.
 */
#include "builder/shell/run_files.h"

#include "builder/shell/terminal_program.h"

#include <algorithm>

namespace builder {

namespace {

unsigned char FoldLetter(char c)
{
    // Unsigned, so that bytes above 127 sort after ASCII even where char is signed.
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') ? static_cast<unsigned char>(u - 'a' + 'A') : u;
}

} // namespace

int CompareRunFiles(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = FoldLetter(a[i]), y = FoldLetter(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

TRunFileCollection::TRunFileCollection()
{
    texts_.reserve(10);
    terminal_.reserve(10);
}

bool TRunFileCollection::Insert(std::string text, bool terminal)
{
    auto at = std::lower_bound(
        texts_.begin(), texts_.end(), text,
        [](const std::string& have, const std::string& want) { return CompareRunFiles(have, want) < 0; });
    if (at != texts_.end() && CompareRunFiles(*at, text) == 0)
        return false;
    // The marks go first: inserting into texts_ invalidates at, from which the position is
    // computed.
    terminal_.insert(terminal_.begin() + (at - texts_.begin()), terminal);
    texts_.insert(at, std::move(text));
    return true;
}

void TRunFileCollection::AtDelete(std::size_t index)
{
    if (index >= texts_.size())
        return;
    texts_.erase(texts_.begin() + static_cast<std::ptrdiff_t>(index));
    terminal_.erase(terminal_.begin() + static_cast<std::ptrdiff_t>(index));
}

void TRunFileCollection::FreeAll()
{
    texts_.clear();
    terminal_.clear();
}

int TRunFileCollection::IndexOf(std::string_view text) const
{
    for (std::size_t i = 0; i < texts_.size(); ++i)
        if (CompareRunFiles(texts_[i], text) == 0)
            return static_cast<int>(i);
    return -1;
}

bool InsertChosenProgram(TRunFileCollection& files, std::string path)
{
    // Determined in its own statement, because path is moved away in the call below.
    const bool terminal = IsTerminalProgram(path);
    return files.Insert(std::move(path), terminal);
}

} // namespace builder
