#pragma once
// The proof of an archive set: before files are deleted, the archives are
// unpacked into a fresh temporary directory with the set's own unpacker,
// and every file to be deleted is compared with its copy there. Only a set
// that restores every such file may be deleted.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/progress.h"
#include "set/packer_run.h"

namespace set {

// What the archive's own test said after its unpack had failed.
enum class ArchiveTest {
    NotRun,  // the unpacker did not start, or has no test
    Damaged, // the test failed too: the archive is damaged
    Sound,   // the test passed: the unpack failed where it wrote
};

// Starts program with params in directory and waits for its end: the
// builder waits in its packer wait, the runner in its PRACA.
using RunUnpacker =
    std::function<PackerRun(const std::string& program, const std::string& params, const std::string& directory)>;

struct ProofRequest {
    std::string archiveDir;            // where the archives lie
    std::vector<std::string> archives; // their file names there, in unpack order ("TEST.sk2")
    std::string unpacker;              // the unpacker program (line 5); a relative path is from archiveDir
    std::string unpackStem;            // the unpack stem (line 6) as it stands
    std::vector<std::string> files;    // paths relative to archiveDir, about to be deleted
};

struct ProofResult {
    enum class Outcome {
        Proven,         // every file has an equal copy
        FilesDiffer,    // some file is missing or different
        ArchiveMissing, // an archive to unpack is not there
        UnpackFailed,   // the unpacker could not start or did not end with 0
        NoWorkDir,      // no temporary directory could be made
        Stopped,        // the user stopped the comparison
    };
    Outcome outcome = Outcome::Proven;
    // FilesDiffer: the first file in request order, whether it is missing
    // (else different in kind, size or content), and how many files fail.
    std::string firstFile;
    bool firstMissing = false;
    std::size_t failing = 0;
    // Every failing file, in request order: those the archives lack, and
    // those whose copy differs.
    std::vector<std::string> missing;
    std::vector<std::string> different;
    // ArchiveMissing, UnpackFailed: which archive, and how its run went;
    // UnpackFailed: what the archive's own test said, once it was asked.
    std::string archive;
    PackerRun run;
    ArchiveTest test = ArchiveTest::NotRun;
    // NoWorkDir: the errno value.
    int error = 0;
    bool Proven() const { return outcome == Outcome::Proven; }
};

// Links the archives under their own names into a fresh directory below
// the temporary directory ($TMPDIR, else /tmp), which the unpacker's
// parameters therefore never name, unpacks them there one after the other
// with run, compares every file of request.files with its copy (kind, size,
// content; a link in archiveDir is taken as what it points to, as the
// packers store it) and removes the directory again. The comparison runs
// through compare, which may show it and stop it.
ProofResult ProveArchiveSet(const ProofRequest& request, const RunUnpacker& run,
                            const platform::ShowWork& compare = {});

// Unpacks every archive of request into the folder work, each through a
// link to it there; a result that is not Proven on failure (ArchiveMissing,
// NoWorkDir, UnpackFailed with its run).
ProofResult UnpackArchivesInto(const ProofRequest& request, const std::string& work, const RunUnpacker& run);

// Whether path (a file or folder) and copy are the same: kind, size and
// content; a link at path counts as what it points to. False when either
// is missing.
bool SameAsCopy(const std::string& path, const std::string& copy);

// The unpacker as it is found from the archive directory: a relative path
// there would be looked for elsewhere (the proof's work directory).
std::string ProofUnpacker(const ProofRequest& request);
// The unpacker's parameters for one archive of the request: the stem with
// the archive's extension, its set file named as it lies.
std::string ProofUnpackParams(const ProofRequest& request, const std::string& archive);

// same(i) for each of the files, side by side and counted through compare
// (which may show the work and stop it): whether the file is still what the
// archive holds. Nothing when the comparison was stopped.
std::optional<std::vector<char>> CompareEach(const std::vector<std::string>& files, const platform::ShowWork& compare,
                                             const std::function<bool(std::size_t)>& same);

// The Polish sentence that names an archive that could not be unpacked and
// why ("Nie udało się rozpakować archiwum TEST.sk3 (...)."), then the last
// lines the unpacker wrote and what the archive's own test said.
std::string UnpackFailureText(const std::string& archive, const PackerRun& run, ArchiveTest test = ArchiveTest::NotRun);

// The Polish sentence that tells why a proof failed (empty when proven). A
// file of archiveDir that is a folder is called one ("katalogu"); with no
// archiveDir, every one is called a file.
std::string ProofFailureText(const ProofResult& result, const std::string& archiveDir = {});

} // namespace set
