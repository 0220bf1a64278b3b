// The runner's cycle on one descriptor, done with the runner's own steps
// but without its windows: unpack with a record, run the program, date the
// changes, re-pack and delete; once with the proof before the deletion and
// once without it. Prints the median time of each over the rounds.
//
// Usage: proof_cycle DESCRIPTOR [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/files.h"
#include "platform/core/process.h"
#include "set/set_proof.h"
#include "platform/core/text.h"
#include "runner/unpack.h"
#include "runner/deletion.h"
#include "runner/descriptor.h"
#include "runner/proof.h"
#include "runner/run_mark.h"

namespace {

// Starts program hidden in dir and blocks until it has ended, so that Cycle can treat each step as
// one call. It also serves as the runner handed to UnpackSet and, wrapped, to the proof. There is
// no time limit: a program that never ends holds the benchmark.
set::PackerRun RunAndWait(const std::string& program, const std::string& params, const std::string& dir)
{
    set::PackerRun run;
    const platform::Instance instance = platform::ShellExecute(program, params, dir, platform::SW_HIDE);
    // An instance value below 32 means that the start failed. The run goes back without started
    // set, so a program that could not start is told apart from one that ran.
    if (instance < 32)
        return run;
    run.started = true;
    // The poll sleeps half a millisecond between looks, so each program run can add about that
    // much to the measured cycle.
    while (!(run.exitStatus = platform::ExitStatus(instance)))
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    return run;
}

// Fills session from the descriptor, and returns false when the file cannot be loaded or its rest
// does not parse. The name and the rest come from the same reader, so ReadArchiveName must run
// first: it leaves the reader where ReadDescriptorRest goes on.
bool ReadSession(const std::string& descriptor, runner::RunnerSession& session)
{
    const std::size_t slash = descriptor.rfind('/');
    // The set lies beside its descriptor: "/tmp/a/set.x" gives "/tmp/a", and a bare "set.x" gives
    // the current directory.
    session.ArchiveDir = slash == std::string::npos ? platform::GetCurrentDir() : descriptor.substr(0, slash);
    session.DescriptorPath = descriptor;
    platform::Result<std::string> bytes = runner::LoadDescriptor(descriptor);
    if (!bytes)
        return false;
    platform::LineReader reader(std::move(bytes).Value());
    runner::ReadArchiveName(reader, session);
    return runner::ReadDescriptorRest(reader, session, true) == 0;
}

// One cycle; its time in seconds, or a negative number when a step failed.
double Cycle(const runner::RunnerSession& session, bool prove)
{
    const auto start = std::chrono::steady_clock::now();
    auto mark = runner::RunMark::Claim(session.ArchiveDir, session.ArchiveName);
    if (!mark || !mark->SetPhase(runner::RunPhase::Unpacking))
        return -1;
    runner::UnpackResult unpacked = runner::UnpackSet(session, RunAndWait);
    if (!unpacked.ok)
        return -2;
    mark->SetPhase(runner::RunPhase::Running);
    if (!RunAndWait(session.ProgramPath, "", session.ArchiveDir).Succeeded())
        return -3;
    // Needs the record made by the unpacking, and stands between the program's end and the re-pack
    // so that the packer meets the changed files with their new dates.
    runner::DateChangesAfterTheirCopies(session.ArchiveDir, *unpacked.record.unpacked);
    if (!RunAndWait(session.PackerExe, session.RepackParams, session.ArchiveDir).Succeeded())
        return -4;
    if (prove) {
        // The proof's own runs, told once: in place (arj t, pkunzip --porownaj) or into a copy.
        static bool told = false;
        // Passes each run on to RunAndWait. As told is set only after ProveBeforeDeletion returns,
        // every run of the first proof is printed, and later rounds stay quiet.
        const auto proofRun = [](const std::string& program, const std::string& params, const std::string& dir) {
            if (!told)
                std::fprintf(stderr, "proof_cycle: the proof runs %s %s in %s\n", program.c_str(), params.c_str(),
                             dir.c_str());
            return RunAndWait(program, params, dir);
        };
        const runner::RunnerProof proof = runner::ProveBeforeDeletion(session, unpacked.record.unpacked, proofRun);
        told = true;
        if (!proof.result.Proven() || !proof.changedNeverChanging.empty()) {
            std::fprintf(stderr, "proof_cycle: %s\n", set::ProofFailureText(proof.result).c_str());
            return -5;
        }
    }
    // The mark is removed last, so the run stays marked while the files are being deleted.
    runner::DeleteUnpackedFiles(session.ArchiveDir, mark->fileName());
    mark->Remove();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Sorts its own copy, so the caller's order stays. values must not be empty; for an even count the
// upper middle is taken, so four times give the third smallest.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: proof_cycle DESCRIPTOR [ROUNDS]\n");
        return 2;
    }
    runner::RunnerSession session;
    if (!ReadSession(argv[1], session)) {
        std::fprintf(stderr, "proof_cycle: cannot read %s\n", argv[1]);
        return 2;
    }
    // A ROUNDS of 0, a negative one or a word that atoi reads as 0 becomes 1, so both medians have
    // at least one time.
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    std::vector<double> with, without;
    for (int round = 0; round < rounds; ++round) {
        // Both kinds alternate within a round, so a slow drift of the machine touches them about
        // equally.
        for (bool prove : {false, true}) {
            const double seconds = Cycle(session, prove);
            // Cycle's negative codes name the step: -3, the program's run, is printed as step 3.
            if (seconds < 0) {
                std::fprintf(stderr, "proof_cycle: a cycle failed at step %d\n", static_cast<int>(-seconds));
                return 1;
            }
            (prove ? with : without).push_back(seconds);
        }
    }
    const double a = Median(without), b = Median(with);
    // The percentage is relative to the cycle without proof: 2.0 s against 2.5 s prints +0.500 s
    // and 25 %.
    std::printf("proof_cycle: runner cycle without proof %.3f s, with proof %.3f s (+%.3f s, %.0f %%)\n", a, b, b - a,
                a > 0 ? (b - a) / a * 100 : 0.0);
    return 0;
}
