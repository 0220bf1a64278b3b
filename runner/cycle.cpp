/*
 * Unpacks the two archives of a set into its directory and records which files came from which.
 * UnpackSet starts no program itself: it calls the function it is given, such as the one
 * UnpackerInPraca builds around the packer dialog. The never-changing archive goes first and the
 * changing one second, with a snapshot of the directory after each. The first failure ends the
 * work and leaves the archive's name in the result.
 */
#include "runner/cycle.h"

#include "platform/set_files.h"
#include "runner/packer_dialog.h"
#include "runner/paths.h"
#include "runner/proof.h"

namespace runner {

platform::RunUnpacker UnpackerInPraca(QWidget* owner, const RunnerSession& session)
{
    // The session is held by reference and owner as a plain pointer, so both must outlive the
    // returned function.
    return [owner, &session](const std::string& program, const std::string& params, const std::string& directory) {
        // PRACA starts its program in the session's directory.
        RunnerSession there = session;
        there.ArchiveDir = directory;
        const PackerOutcome outcome = RunPackerDialog(owner, there, program, params);
        platform::UnpackerRun run;
        run.started = outcome.started;
        run.exitStatus = outcome.exitStatus;
        return run;
    };
}

UnpackResult UnpackSet(const RunnerSession& session, const platform::RunUnpacker& run)
{
    UnpackResult result;
    const std::string sk2 = ArchiveFileName(session, platform::kNonUpdatedExt);
    // Where the set may lack this archive, the work goes on with the changing one; otherwise no
    // unpacker is started at all.
    if (!ArchiveExists(session, platform::kNonUpdatedExt) && !NonUpdatedMayBeMissing(session)) {
        result.archive = sk2;
        result.missing = true;
        return result;
    }
    if (ArchiveExists(session, platform::kNonUpdatedExt)) {
        result.run = run(session.UnpackerExe, ReplaceExtension(session.UnpackParams, platform::kNonUpdatedExt),
                         session.ArchiveDir);
        if (!result.run.Succeeded()) {
            result.archive = sk2;
            return result;
        }
    }
    // Taken between the two unpacks: later, the files of both archives lie mixed in one directory.
    const Snapshot nonUpdated = TakeSnapshot(session.ArchiveDir);
    if (ArchiveExists(session, platform::kUpdatedExt)) {
        result.run = run(session.UnpackerExe, ReplaceExtension(session.UnpackParams, platform::kUpdatedExt),
                         session.ArchiveDir);
        if (!result.run.Succeeded()) {
            result.archive = ArchiveFileName(session, platform::kUpdatedExt);
            return result;
        }
    }
    const Snapshot all = TakeSnapshot(session.ArchiveDir);
    // A file that the second archive brought again is no longer the first's.
    result.record.nonUpdated = Unchanged(nonUpdated, all);
    result.record.unpacked = all;
    result.ok = true;
    return result;
}

} // namespace runner
