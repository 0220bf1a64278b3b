/*
 * Copies one script into a folder under the names rar and unrar, and reads back the logs kept
 * beside them as rar.args and unrar.args. Runs gives an empty list when there is no log, since
 * ReadFile then returns an empty string.
 */
#include "support/rar_stand_in.h"

#include "support/temp_dir.h"

#include <QStandardPaths>

#include <cstdlib>
#include <sstream>

namespace fs = std::filesystem;

namespace sktest {

RarStandIn::RarStandIn(const fs::path& dir, const std::string& frontEnds) : dir_(dir)
{
    for (const char* name : {"rar", "unrar"}) {
        WriteFile(dir / name, ReadFile(SK_RAR_STAND_IN_SOURCE));
        fs::permissions(dir / name, fs::perms::owner_all);
    }
    // Stays set for the whole process, replacing an earlier value, and reaches child processes by
    // inheritance.
    setenv("SK_FRONT_ENDS", frontEnds.c_str(), 1);
}

std::vector<std::string> RarStandIn::Runs(const std::string& program) const
{
    std::vector<std::string> runs;
    std::istringstream in(ReadFile(dir_ / (program + ".args")));
    for (std::string line; std::getline(in, line);)
        runs.push_back(line);
    return runs;
}

bool HaveRar()
{
    return !QStandardPaths::findExecutable("rar").isEmpty() && !QStandardPaths::findExecutable("unrar").isEmpty();
}

} // namespace sktest
