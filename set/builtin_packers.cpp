/*
 * Packer numbers are looked up in the fixed table, and a failed unpack is followed by the
 * unpacker's own test to tell a damaged archive from another failure. One bounds-checked lookup
 * serves both the name and the test parameters, and empty parameters make the test step answer
 * NotRun without starting a program.
 */
#include "set/builtin_packers.h"

namespace set {

const BuiltInPacker* BuiltInPackerNumber(int packerIndex)
{
    // Number 0, which ParsePackerIndex gives for a line it rejects, ends here as nullptr, and so
    // does 4; number 3 reads index 2.
    if (packerIndex < 1 || packerIndex > static_cast<int>(kBuiltInPackers.size()))
        return nullptr;
    return &kBuiltInPackers[static_cast<std::size_t>(packerIndex - 1)];
}

std::string PackerName(int packerIndex)
{
    const BuiltInPacker* packer = BuiltInPackerNumber(packerIndex);
    return packer ? packer->section : std::string();
}

std::string ArchiveTestParams(int packerIndex, const std::string& archive)
{
    const BuiltInPacker* packer = BuiltInPackerNumber(packerIndex);
    if (!packer || *packer->test == '\0')
        return {};
    return std::string(packer->test) + " " + archive;
}

ArchiveTest TestArchive(const PackerRun& unpack, int packerIndex, const std::string& unpacker,
                        const std::string& archive, const std::string& directory, const RunUnpacker& run)
{
    const std::string params = ArchiveTestParams(packerIndex, archive);
    // A run that the user stopped says nothing of the archive.
    if (!unpack.started || unpack.Succeeded() || unpack.stopped || params.empty())
        return ArchiveTest::NotRun;
    const PackerRun test = run(unpacker, params, directory);
    if (test.Succeeded())
        return ArchiveTest::Sound;
    // A test the user stopped says nothing of the archive either.
    return test.started && test.exitStatus && !test.stopped ? ArchiveTest::Damaged : ArchiveTest::NotRun;
}

} // namespace set
