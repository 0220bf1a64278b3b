/*
 * Proves an archive set by unpacking it and comparing the result with the original files.
 * ProveArchiveSet first tries the in-place way; if that gives no result, it makes a temporary
 * directory, unpacks the archives there in order and compares the requested files with their
 * copies. A ProofResult carries the outcome through these steps, and the first failing step ends
 * the proof. ProofFailureText later turns that result into the message. The temporary directory
 * must last until the comparison and the check for missing copies are over.
 */
#include "set/set_proof.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/conventions.h"
#include "platform/core/file_entries.h"
#include "platform/core/deletion.h"
#include "platform/core/packer_output.h"
#include "platform/core/parallel.h"
#include "platform/core/scoped_fd.h"
#include "set/set_files.h"
#include "set/set_names.h"
#include "set/streamed_proof.h"
#include "platform/core/text.h"
#include "set/windows_set.h"

namespace set {

namespace {

// Bytes read from a file at a time, 262144; SameContent takes a shorter read as the end of the
// file.
constexpr std::size_t kChunk = 1 << 18;

// Where the work directory is made: $TMPDIR when it is a full path, else /tmp.
std::string TempBase()
{
    const char* tmp = std::getenv("TMPDIR");
    return tmp && platform::IsFullPath(tmp) ? tmp : "/tmp";
}

// A fresh directory below TempBase(), or empty with errno set.
std::string MakeWorkDir()
{
    // mkdtemp writes the unique name over the six X in place, so the same string is the path
    // afterwards.
    std::string pattern = platform::JoinPath(TempBase(), "sakwator-proof-XXXXXX");
    if (!mkdtemp(pattern.data()))
        return {};
    return pattern;
}

// Why a directory could not be made or written, for the messages.
std::string WriteErrorText(int error)
{
    switch (error) {
    case ENOSPC: return "brak miejsca na dysku";
    case EDQUOT: return "wyczerpany przydział miejsca na dysku";
    case EACCES:
    case EPERM: return "brak prawa zapisu";
    case EROFS: return "system plików tylko do odczytu";
    case ENOENT:
    case ENOTDIR: return "nie ma takiego katalogu";
    default: return "błąd " + std::to_string(error);
    }
}

// A failed unpack, the unpacker's last lines and what the archive's own
// test said; sound is the sentence of a test that passed.
std::string UnpackFailure(const std::string& archive, const PackerRun& run, ArchiveTest test, const std::string& sound)
{
    std::string text = "Nie udało się rozpakować archiwum " + archive + " (" + UnpackingFailureReason(run) + ")." +
                       platform::OutputLinesText(run.lastLines);
    switch (test) {
    case ArchiveTest::Damaged:
        text += "\r\nArchiwum " + archive + " jest uszkodzone: nie przechodzi też własnego testu.";
        break;
    case ArchiveTest::Sound: text += "\r\n" + sound; break;
    case ArchiveTest::NotRun: break;
    }
    return text;
}

// "pliku" of a file, "katalogu" of a folder (in archiveDir, when known).
bool IsFolderIn(const std::string& archiveDir, const std::string& path)
{
    // lstat does not follow links, so a link to a folder counts as a file here, as does a path
    // that cannot be looked up.
    struct stat st;
    return !archiveDir.empty() && lstat(platform::JoinPath(archiveDir, path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Removes the work directory when the proof ends, however it ends.
class WorkDir {
public:
    WorkDir() : path_(MakeWorkDir()) {}
    ~WorkDir()
    {
        if (!path_.empty())
            platform::DeleteEntry(path_);
    }
    // A copy would remove the directory a second time, perhaps while the other object still used
    // it.
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Reads up to size bytes; fewer only at the end of the file. -1 on an error.
ssize_t ReadUpTo(int fd, char* buffer, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        // read may return less than asked before the end of the file. Filling the buffer as far as
        // possible keeps the chunks of two compared files aligned.
        const ssize_t n = read(fd, buffer + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

// One pair of read buffers for every comparison of the thread.
char* CompareBuffers()
{
    // One block of 524288 bytes per thread, its second half serving the second file. Comparisons
    // running in parallel thus do not overwrite each other's data, and the block is reused from
    // file to file.
    thread_local std::unique_ptr<char[]> buffers(new char[2 * kChunk]);
    return buffers.get();
}

bool SameContent(const std::string& a, const std::string& b)
{
    const platform::ScopedFd fa(open(a.c_str(), O_RDONLY | O_CLOEXEC)), fb(open(b.c_str(), O_RDONLY | O_CLOEXEC));
    if (fa.get() < 0 || fb.get() < 0)
        return false;
    char* ba = CompareBuffers();
    char* bb = ba + kChunk;
    for (;;) {
        const ssize_t na = ReadUpTo(fa.get(), ba, kChunk);
        const ssize_t nb = ReadUpTo(fb.get(), bb, kChunk);
        // ReadUpTo comes back short at the end of a file, so unequal counts mean unequal lengths.
        // A file that cannot be read counts as different.
        if (na < 0 || nb < 0 || na != nb)
            return false;
        if (std::memcmp(ba, bb, static_cast<std::size_t>(na)) != 0)
            return false;
        // A short chunk means that both files have ended. With files of exactly 524288 bytes two
        // full rounds pass, then a third reads 0 from both, compares nothing and returns true.
        if (static_cast<std::size_t>(na) < kChunk)
            return true;
    }
}

bool Exists(const std::string& path)
{
    return platform::LinkInfo(path).Ok();
}

} // namespace

// Unpacks the archives one after another into the same directory and stops at the first that
// fails, leaving its name and its run in the result. The caller owns work and removes it.
ProofResult UnpackArchivesInto(const ProofRequest& request, const std::string& work, const RunUnpacker& run)
{
    ProofResult result;
    for (const std::string& archive : request.archives) {
        const std::string source = platform::JoinPath(request.archiveDir, archive);
        const std::string link = platform::JoinPath(work, archive);
        // Set before the checks, so that a failure below already names its archive.
        result.archive = archive;
        result.run = {};
        if (!Exists(source)) {
            result.outcome = ProofResult::Outcome::ArchiveMissing;
            return result;
        }
        // The link lets the unpacker find the archive in its own working directory without copying
        // it. A link that cannot be made is reported like a directory that could not be made, with
        // errno as the reason.
        if (symlink(source.c_str(), link.c_str()) != 0) {
            result.outcome = ProofResult::Outcome::NoWorkDir;
            result.error = errno;
            return result;
        }
        result.run = run(ProofUnpacker(request), ProofUnpackParams(request, archive), work);
        // Removed whether or not the run succeeded, so that the link does not remain among the
        // unpacked files.
        unlink(link.c_str());
        if (!result.run.Succeeded()) {
            result.outcome = ProofResult::Outcome::UnpackFailed;
            return result;
        }
    }
    // After success no single archive or run is to blame, so the traces of the last one are
    // cleared.
    result.archive.clear();
    result.run = {};
    return result;
}

bool SameAsCopy(const std::string& path, const std::string& copy)
{
    struct stat original, unpacked;
    // The original is looked at through links, the copy is not: a link in place of an unpacked
    // file is neither a regular file nor a folder and so fails below.
    if (stat(path.c_str(), &original) != 0 || lstat(copy.c_str(), &unpacked) != 0)
        return false;
    // Two folders match by kind alone; what lies in them is not compared here.
    if (S_ISDIR(original.st_mode) || S_ISDIR(unpacked.st_mode))
        return S_ISDIR(original.st_mode) && S_ISDIR(unpacked.st_mode);
    if (!S_ISREG(original.st_mode) || !S_ISREG(unpacked.st_mode))
        return false;
    // The sizes come first, which spares reading files that cannot be equal.
    return original.st_size == unpacked.st_size && SameContent(path, copy);
}

std::string ProofUnpacker(const ProofRequest& request)
{
    const std::string& program = request.unpacker;
    // The unpacker runs in the work directory, so a relative path such as "tools/arj" would be
    // looked for there; it is joined to the archive directory instead. A bare name or a full path
    // is passed on unchanged.
    if (program.find(platform::kPathSeparator) == std::string::npos || platform::IsFullPath(program))
        return program;
    return platform::JoinPath(request.archiveDir, program);
}

std::string ProofUnpackParams(const ProofRequest& request, const std::string& archive)
{
    // With the stem "x TEST" and the archive TEST.sk2, ReplaceExtension gives "x TEST.sk2", cut to
    // its default limit of 79 characters.
    return WithSetFileNamedAsItLies(ReplaceExtension(request.unpackStem, LastExtension(archive), ExtensionDot::Last),
                                    archive);
}

ProofResult ProveArchiveSet(const ProofRequest& request, const RunUnpacker& run, const platform::ShowWork& compare)
{
    // Where the unpacker reads the archives back in place, no copy is made.
    if (std::optional<ProofResult> inPlace = ProveInPlace(request, run, compare))
        return *inPlace;
    // Declared at function level so that the unpacked files outlive the comparison; its destructor
    // clears them at each return below.
    WorkDir work;
    if (work.path().empty()) {
        ProofResult result;
        result.outcome = ProofResult::Outcome::NoWorkDir;
        result.error = errno;
        return result;
    }
    ProofResult result = UnpackArchivesInto(request, work.path(), run);
    if (!result.Proven())
        return result;
    const std::optional<std::vector<char>> same = CompareEach(request.files, compare, [&](std::size_t i) {
        const std::string& file = request.files[i];
        return SameAsCopy(platform::JoinPath(request.archiveDir, file), platform::JoinPath(work.path(), file));
    });
    if (!same) {
        result.outcome = ProofResult::Outcome::Stopped;
        return result;
    }
    // The files are gone through in the order of the request, so the first failing file is the
    // same whichever comparison finished first.
    for (std::size_t i = 0; i < request.files.size(); ++i) {
        if ((*same)[i])
            continue;
        const std::string& file = request.files[i];
        // SameAsCopy says no both to a missing copy and to a different one; this look tells them
        // apart.
        const bool missing = !Exists(platform::JoinPath(work.path(), file));
        (missing ? result.missing : result.different).push_back(file);
        // The old count is tested, so the outcome and the first name are set by the first failure,
        // while later ones just raise the count.
        if (result.failing++ == 0) {
            result.outcome = ProofResult::Outcome::FilesDiffer;
            result.firstFile = file;
            result.firstMissing = missing;
        }
    }
    return result;
}

std::optional<std::vector<char>> CompareEach(const std::vector<std::string>& files, const platform::ShowWork& compare,
                                             const std::function<bool(std::size_t)>& same)
{
    // char rather than bool: vector<bool> packs its elements into shared bits, which parallel
    // writes to neighbouring indexes would corrupt.
    std::vector<char> result(files.size(), 0);
    const bool whole = platform::RunCounted(compare, [&](platform::WorkCount& count) {
        count.SetTotal(files.size());
        platform::ForEachIndex(files.size(), [&](std::size_t i) {
            // After a stop the remaining files are skipped and keep their 0. When RunCounted
            // reports an unfinished run the whole list is dropped, so these zeros are not taken
            // for differences.
            if (count.Stopping())
                return;
            result[i] = same(i);
            count.Done(files[i]);
        });
    });
    if (!whole)
        return std::nullopt;
    return result;
}

// For an unpacking outside the temporary directory: the sentence for a sound archive blames the
// writing of the files and does not mention TMPDIR.
std::string UnpackFailureText(const std::string& archive, const PackerRun& run, ArchiveTest test)
{
    return UnpackFailure(archive, run, test,
                         "Samo archiwum przechodzi test: zawiódł raczej zapis rozpakowanych plików.");
}

std::string ProofFailureText(const ProofResult& result, const std::string& archiveDir)
{
    using Outcome = ProofResult::Outcome;
    switch (result.outcome) {
    case Outcome::Proven: return {};
    case Outcome::FilesDiffer: {
        const bool folder = IsFolderIn(archiveDir, result.firstFile);
        std::string text = result.firstMissing ? std::string("Archiwum nie odtwarza ") +
                                                     (folder ? "katalogu " : "pliku ") + result.firstFile + "."
                                               : std::string(folder ? "Katalog " : "Plik ") + result.firstFile +
                                                     " różni się od swojej kopii w archiwum.";
        // The count includes the file already named: with three failing files the text names the
        // first and then says 3.
        if (result.failing > 1)
            text += "\r\nTakich plików jest " + std::to_string(result.failing) + ".";
        return text;
    }
    case Outcome::ArchiveMissing: return "Brak archiwum " + result.archive + ".";
    case Outcome::UnpackFailed:
        return UnpackFailure(result.archive, result.run, result.test,
                             "Samo archiwum przechodzi test: zawiódł raczej zapis w katalogu tymczasowym " +
                                 TempBase() + " (brak miejsca?). Inny katalog tymczasowy wskazuje zmienna TMPDIR.");
    case Outcome::Stopped: return "Sprawdzanie archiwum zostało przerwane.";
    case Outcome::NoWorkDir:
        // The error is the errno of the failed step, either making the directory or linking an
        // archive into it.
        return "Nie można sprawdzić archiwum: nie udało się utworzyć katalogu tymczasowego w " + TempBase() + " (" +
               WriteErrorText(result.error) + "). Inny katalog tymczasowy wskazuje zmienna TMPDIR.";
    }
    return {};
}

} // namespace set
