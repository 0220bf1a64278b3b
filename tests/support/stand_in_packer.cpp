/*
 * Writes a packer script and deals with it through files beside it: SetMode replaces .mode, Runs
 * reads .args, Holding looks for .held and Release creates .go. A log not yet written gives no
 * runs.
 */
#include "support/stand_in_packer.h"

#include <sstream>

#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace sktest {

namespace {

fs::path Beside(const fs::path& script, const std::string& suffix)
{
    // Appends to the whole name, where replace_extension would swap its ending: p.sh gives
    // p.sh.mode.
    return fs::path(script.string() + suffix);
}

} // namespace

StandInPacker::StandInPacker(const fs::path& dir, const std::string& name) : path_(dir / name)
{
    WriteFile(path_, ReadFile(SK_STAND_IN_PACKER_SOURCE));
    fs::permissions(path_, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

void StandInPacker::SetMode(const std::string& rules) const
{
    WriteFile(Beside(path_, ".mode"), rules + "\n");
}

std::vector<std::string> StandInPacker::Runs() const
{
    std::vector<std::string> runs;
    std::istringstream in(ReadFile(Beside(path_, ".args")));
    for (std::string line; std::getline(in, line);)
        runs.push_back(line);
    return runs;
}

bool StandInPacker::Holding() const
{
    return fs::exists(Beside(path_, ".held"));
}

void StandInPacker::Release() const
{
    WriteFile(Beside(path_, ".go"), "");
}

} // namespace sktest
