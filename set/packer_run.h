#pragma once
// How one run of a packer or unpacker went: the builder's packer wait and
// the runner's PRACA tell it, the proof and the messages read it.
#include <optional>
#include <string>
#include <vector>

namespace set {

struct PackerRun {
    bool started = false;               // false: it could not be started
    std::optional<int> exitStatus;      // known once it has ended; 128 + signal when killed
    int signal = 0;                     // the signal that ended it; 0 when it exited
    std::vector<std::string> lastLines; // the last lines it wrote, for the messages
    bool stopped = false;               // the user stopped it ("Przerwij"): failed, whatever its end
    unsigned startError = 0;            // the start error code when not started
    bool Succeeded() const { return started && exitStatus == 0 && !stopped; }
};

// A run that counts as started and ended with 0: where a chain of runs
// begins, or a run that is not needed.
inline PackerRun EndedWithZero()
{
    PackerRun run;
    run.started = true;
    run.exitStatus = 0;
    return run;
}

// Why a packing run failed, as the messages say it: "nie dało się uruchomić
// pakowarki", how it ended (platform::PackerEndText), or "nie wiadomo, jak
// pakowarka zakończyła pracę".
std::string PackingFailureReason(const PackerRun& run);
// The same of an unpacking run ("nie dało się uruchomić programu
// rozpakowującego", platform::UnpackerEndText, ...).
std::string UnpackingFailureReason(const PackerRun& run);

} // namespace set
