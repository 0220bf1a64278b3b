#pragma once
// The proof of an archive set without a copy, where the unpacker can read
// the archive back in place:
//
// - our own pkunzip compares each entry with the file in its place
//   (--porownaj), byte for byte, and writes nothing;
// - arj tests every entry of every archive against the CRC-32 stored with
//   it (arj t: each entry decompressed), and each file to be deleted must
//   have the size and CRC-32 that the archive's header of its entry holds.
//
// Anything else, and any proof that does not pass here, is left to the
// unpack into a copy, which then tells what is missing or different.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/core/progress.h"
#include "set/set_proof.h"

namespace set {

// What our pkunzip takes to compare instead of extracting.
inline constexpr const char* kCompareSwitch = "--porownaj";

// The proof of request in place, through run and compare as the copy's
// proof would go: Proven; Stopped; UnpackFailed for a run that could not
// start, was stopped or ended by a signal. Nothing where the unpacker or
// its parameters allow no proof in place, or where the proof found a
// fault: the copy's proof tells which.
std::optional<ProofResult> ProveInPlace(const ProofRequest& request, const RunUnpacker& run,
                                        const platform::ShowWork& compare);

// A file's CRC-32 and size, and when it was last changed before they were
// read; read false when it could not be read.
struct FileSum {
    bool read = false;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
    std::int64_t changedNs = 0;
};
// The sum of the file at path (a link followed): its CRC-32 and size,
// read false when it cannot be read or is no regular file.
FileSum SumFile(const std::string& path);

// What a creation has proven of one archive while the packer made the
// next: the archive's own test (arj t) and the sums of files it holds.
struct ProvenAhead {
    std::string archive;                 // a file name of request.archives
    PackerRun test;                      // its test, as it ended
    std::map<std::string, FileSum> sums; // by path relative to the archive directory
};

// The same proof, with the test of ahead.archive and the sums of ahead as
// they were found instead of running and reading them again (a sum of a
// file changed since is read again).
std::optional<ProofResult> ProveInPlace(const ProofRequest& request, const RunUnpacker& run,
                                        const platform::ShowWork& compare, const ProvenAhead& ahead);

} // namespace set
