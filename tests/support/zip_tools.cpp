#include "support/zip_tools.h"

#include "support/arj.h"

#include <QStandardPaths>

#include <algorithm>
#include <sstream>

namespace sktest {

bool HaveZipTools()
{
    for (const char* tool : {"zip", "unzip", "bsdtar"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return false;
    return true;
}

std::vector<std::string> SortedOutputLines(const std::string& dir, const std::string& program,
                                           const std::vector<std::string>& args)
{
    std::string listing;
    if (RunIn(dir, program, args, &listing) != 0)
        return {};
    std::vector<std::string> lines;
    std::istringstream in(listing);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::vector<std::string> ZipContents(const std::string& archive)
{
    // unzip shows a UTF-8 name as it is only in a UTF-8 locale; in the C
    // locale it writes "#U017c" for "ż".
    return SortedOutputLines(".", "env", {"LC_ALL=C.UTF-8", "unzip", "-Z1", archive});
}

bool ZipToolsAccept(const std::string& archive)
{
    return RunIn(".", "unzip", {"-tq", archive}) == 0 && RunIn(".", "bsdtar", {"-tf", archive}) == 0;
}

} // namespace sktest
