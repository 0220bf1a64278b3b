#pragma once
// A stand-in packer for tests: a script that packs and unpacks with the
// real arj, records its arguments and then fails as it is told (see
// stand_in_packer.sh for the modes).
#include <filesystem>
#include <string>
#include <vector>

namespace sktest {

class StandInPacker {
public:
    // Writes the script as dir/name, executable.
    explicit StandInPacker(const std::filesystem::path& dir, const std::string& name = "stand-in-packer");

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

    // The rules of the next runs, such as "exit2" or "x:ok u:half".
    void SetMode(const std::string& rules) const;
    // The arguments of every run so far, one line per run.
    std::vector<std::string> Runs() const;
    // For "hold": whether a run waits, and letting it go on.
    bool Holding() const;
    void Release() const;

private:
    std::filesystem::path path_;
};

} // namespace sktest
