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

std::vector<std::string> ZipContents(const std::string& archive)
{
    std::string listing;
    if (RunIn(".", "unzip", {"-Z1", archive}, &listing) != 0)
        return {};
    std::vector<std::string> names;
    std::istringstream in(listing);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            names.push_back(line);
    std::sort(names.begin(), names.end());
    return names;
}

bool ZipToolsAccept(const std::string& archive)
{
    return RunIn(".", "unzip", {"-tq", archive}) == 0 && RunIn(".", "bsdtar", {"-tf", archive}) == 0;
}

} // namespace sktest
