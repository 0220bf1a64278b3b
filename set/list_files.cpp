/*
 * Directory entries become the lines of a list file: the form decides how a folder is written, and
 * the names rule whether wildcard characters in file names are bracketed. Folder patterns are
 * gathered apart from the other lines, so they can go in front while each group keeps its list
 * order.
 */
#include "set/list_files.h"

#include "platform/core/conventions.h"
#include "platform/core/text.h"

namespace set {

namespace {

// An entry's name as a line of the list.
std::string ListLine(const std::string& name, ListNames names)
{
    if (names == ListNames::AsTheyAre)
        return name;
    std::string line;
    for (char c : name) {
        if (c == '[' || c == '*' || c == '?')
            line.append(1, '[').append(1, c).append(1, ']');
        else
            line.push_back(c);
    }
    return line;
}

} // namespace

ListNames ListNamesFor(int packerIndex)
{
    return packerIndex == 1 ? ListNames::ArjPatterns : ListNames::AsTheyAre;
}

platform::Status WriteListFile(const std::string& path, const std::vector<platform::DirListEntry>& entries,
                               ListForm form, ListNames names)
{
    // A folder line is a path, which arj takes as it is.
    std::vector<std::string> folders, lines;
    for (const platform::DirListEntry& entry : entries) {
        if (!entry.folder) {
            lines.push_back(ListLine(entry.name, names));
            continue;
        }
        std::string line = entry.name + platform::kPathSeparator;
        if (form == ListForm::Patterns)
            line += platform::kAllFiles;
        (form == ListForm::Patterns ? folders : lines).push_back(line);
    }
    lines.insert(lines.begin(), folders.begin(), folders.end());
    if (!platform::WriteTextLines(path, lines))
        return platform::SystemFailure(path);
    return {};
}

} // namespace set
