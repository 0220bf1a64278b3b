/*
 * Turns the record of a run into the reason shown in a message: a failed start first, since it
 * leaves no exit to describe, then the platform's text for the ending, or a fixed phrase when that
 * is empty.
 */
#include "set/packer_run.h"

#include "platform/core/packer_output.h"

namespace set {

std::string PackingFailureReason(const PackerRun& run)
{
    if (!run.started)
        return "nie dało się uruchomić pakowarki";
    const std::string end = platform::PackerEndText(run.exitStatus, run.signal, run.stopped);
    return end.empty() ? "nie wiadomo, jak pakowarka zakończyła pracę" : end;
}

std::string UnpackingFailureReason(const PackerRun& run)
{
    if (!run.started)
        return "nie dało się uruchomić programu rozpakowującego";
    const std::string end = platform::UnpackerEndText(run.exitStatus, run.signal, run.stopped);
    return end.empty() ? "nie wiadomo, jak program rozpakowujący zakończył pracę" : end;
}

} // namespace set
