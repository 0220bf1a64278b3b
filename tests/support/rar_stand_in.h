#pragma once
// Stand-ins for rar and unrar that record their arguments and do the work
// with the ZIP front ends (see rar_stand_in.sh).
#include <filesystem>
#include <string>
#include <vector>

namespace sktest {

class RarStandIn {
public:
    // Writes dir/rar and dir/unrar; `frontEnds` is where pkzip and pkunzip lie.
    RarStandIn(const std::filesystem::path& dir, const std::string& frontEnds);

    // The arguments of every run of rar or unrar so far, one line per run.
    std::vector<std::string> Runs(const std::string& program) const;

private:
    std::filesystem::path dir_;
};

// Whether RARLAB's own rar and unrar are installed.
bool HaveRar();

} // namespace sktest
