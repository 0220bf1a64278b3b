#include "set/streamed_proof.h"

#include "set/set_names.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <zlib.h>

#include "platform/core/conventions.h"
#include "platform/core/file_entries.h"
#include "platform/core/parallel.h"
#include "platform/core/process.h"
#include "platform/core/scoped_fd.h"
#include "platform/core/text.h"
#include "set/arj_headers.h"
#include "set/set_names.h"
#include "set/arj_steps.h"
#include "set/packer_quirks.h"
#include "set/set_files.h"
#include "set/windows_set.h"

namespace set {

namespace {

constexpr std::size_t kChunk = 1 << 18;

// A run whose failure a second try would only repeat: it did not start,
// the user stopped it, or a signal ended it.
bool FailsForGood(const PackerRun& run)
{
    return !run.started || run.stopped || run.signal != 0;
}

ProofResult UnpackFailed(const std::string& archive, const PackerRun& run)
{
    ProofResult result;
    result.outcome = ProofResult::Outcome::UnpackFailed;
    result.archive = archive;
    result.run = run;
    return result;
}

// A failed run: UnpackFailed where a second try would only repeat it,
// else nothing, and the copy's proof tells what failed.
std::optional<ProofResult> AfterFailedRun(const std::string& archive, const PackerRun& run)
{
    if (FailsForGood(run))
        return UnpackFailed(archive, run);
    return std::nullopt;
}

bool IsRegularFile(const std::string& path)
{
    const platform::Result<platform::EntryInfo> info = platform::FileInfo(path);
    return info && info->kind == platform::EntryInfo::Kind::File;
}

// A list of names below the temporary directory, removed with the object.
class ListFile {
public:
    explicit ListFile(const std::vector<std::string>& lines)
    {
        std::string pattern = platform::JoinPath(platform::TemporaryDirectory(), "sakwator-lista-XXXXXX");
        // The parameters are split at blanks.
        if (pattern.find(' ') != std::string::npos)
            return;
        const platform::ScopedFd fd(mkstemp(pattern.data()));
        if (fd.get() < 0)
            return;
        path_ = pattern;
        if (!platform::WriteTextLines(path_, lines))
            Remove();
    }
    ~ListFile() { Remove(); }
    ListFile(const ListFile&) = delete;
    ListFile& operator=(const ListFile&) = delete;
    const std::string& path() const { return path_; }

private:
    void Remove()
    {
        if (!path_.empty())
            unlink(path_.c_str());
        path_.clear();
    }
    std::string path_;
};

// A name that a list line holds as it is.
bool ListableName(const std::string& name)
{
    return !name.empty() && name.find_first_of("\r\n\x1a") == std::string::npos;
}

// pkunzip --porownaj: one archive, every file to be deleted named in a list.
std::optional<ProofResult> ProveWithPkunzip(const ProofRequest& request, const RunUnpacker& run)
{
    if (request.archives.size() != 1 || !IsRegularFile(platform::JoinPath(request.archiveDir, request.archives[0])))
        return std::nullopt;
    for (const std::string& file : request.files)
        if (!ListableName(file))
            return std::nullopt;
    const ListFile list(request.files);
    if (list.path().empty())
        return std::nullopt;
    const std::string& archive = request.archives[0];
    const std::string params = std::string(kCompareSwitch) + " " + ProofUnpackParams(request, archive) + " @" +
                               list.path();
    const PackerRun compared = run(ProofUnpacker(request), params, request.archiveDir);
    if (!compared.Succeeded())
        return AfterFailedRun(archive, compared);
    return ProofResult{};
}

// arj's extraction with full paths and no names of its own: "x", then
// switches that change nothing of what lands where, then the archive.
bool PlainArjExtraction(const std::string& params)
{
    const std::vector<std::string> words = platform::ParamWords(params);
    if (words.size() < 2 || platform::ToLowerAscii(words[0]) != "x")
        return false;
    for (std::size_t i = 1; i + 1 < words.size(); ++i) {
        const std::string word = platform::ToLowerAscii(words[i]);
        if (word != "-y" && word != "-r" && word != "-i" && !word.starts_with("-jy"))
            return false;
    }
    return words.back()[0] != '-';
}

// Where an arj entry lands when the set is unpacked (see arj_steps.h):
// "kropka.sk4/NAME" as NAME; nothing for a dot entry with a path below
// it, which stays in the archive. False for a name that lands outside or
// elsewhere than it reads.
bool ArjLanding(const std::string& stored, std::optional<std::string>& landing)
{
    const std::string prefix = std::string(kArjDotPrefix) + "/";
    const std::string name = stored.starts_with(prefix) ? stored.substr(prefix.size()) : stored;
    landing.reset();
    if (name.empty() || name.find('\\') != std::string::npos || platform::IsFullPath(name))
        return false;
    for (const std::string& segment : platform::SplitAt(name, '/'))
        if (segment.empty() || segment == "." || segment == "..")
            return false;
    if (name == stored && name[0] == '.' && name.find('/') != std::string::npos)
        return true;
    landing = name;
    return true;
}

// What the archives bring where, the later archive's entry over the earlier.
struct ArjLandings {
    std::map<std::string, ArjEntry> files;
    std::set<std::string> folders;

    void Add(const std::string& name, const ArjEntry& entry)
    {
        for (std::size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1))
            folders.insert(name.substr(0, slash));
        if (entry.type == kArjFolder)
            folders.insert(name);
        else
            files[name] = entry;
    }
};

bool ReadLandings(const ProofRequest& request, ArjLandings& landings)
{
    for (const std::string& archive : request.archives) {
        std::vector<ArjEntry> entries;
        const std::string path = platform::JoinPath(request.archiveDir, archive);
        if (archive.find(' ') != std::string::npos || !IsRegularFile(path) || !ReadArjEntriesOf(path, entries))
            return false;
        for (const ArjEntry& entry : entries) {
            std::optional<std::string> landing;
            if ((entry.flags & (kArjGarbled | kArjVolume | kArjExtFile)) ||
                (entry.type != kArjBinary && entry.type != kArjFolder) || !ArjLanding(entry.name, landing))
                return false;
            if (landing)
                landings.Add(*landing, entry);
        }
    }
    return true;
}

// The entry whose bytes each file to be deleted must have (none for a
// folder, which needs an entry below it); false where a file has none, or
// one of another kind or size.
bool TieFiles(const ProofRequest& request, const ArjLandings& landings, std::vector<const ArjEntry*>& tied)
{
    tied.assign(request.files.size(), nullptr);
    for (std::size_t i = 0; i < request.files.size(); ++i) {
        const std::string& file = request.files[i];
        struct stat st;
        if (stat(platform::JoinPath(request.archiveDir, file).c_str(), &st) != 0)
            return false;
        const auto entry = landings.files.find(file);
        const bool folderThere = landings.folders.count(file) > 0;
        if (S_ISDIR(st.st_mode)) {
            if (!folderThere || entry != landings.files.end())
                return false;
            continue;
        }
        if (!S_ISREG(st.st_mode) || entry == landings.files.end() || folderThere ||
            entry->second.size != static_cast<std::uint64_t>(st.st_size))
            return false;
        tied[i] = &entry->second;
    }
    return true;
}

// The CRC-32 and size of the plain file open as fd, read from where it stands to its end.
bool Crc32OfOpenFile(int fd, std::uint32_t& crc, std::uint64_t& size)
{
    thread_local std::unique_ptr<unsigned char[]> buffer(new unsigned char[kChunk]);
    uLong sum = crc32_z(0L, Z_NULL, 0);
    size = 0;
    for (;;) {
        const ssize_t n = read(fd, buffer.get(), kChunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        sum = crc32_z(sum, buffer.get(), static_cast<z_size_t>(n));
        size += static_cast<std::uint64_t>(n);
    }
    crc = static_cast<std::uint32_t>(sum);
    return true;
}

std::int64_t ChangedNs(const struct stat& st)
{
    return std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

// The sum of file below dir: as ahead found it, unless it has changed
// since, else read now.
FileSum SumOf(const std::string& dir, const std::string& file, const ProvenAhead* ahead)
{
    const std::string path = platform::JoinPath(dir, file);
    if (ahead)
        if (const auto known = ahead->sums.find(file); known != ahead->sums.end() && known->second.read) {
            struct stat st;
            if (stat(path.c_str(), &st) == 0 && ChangedNs(st) == known->second.changedNs &&
                static_cast<std::uint64_t>(st.st_size) == known->second.size)
                return known->second;
        }
    return SumFile(path);
}

// The first look at the files to be deleted, counted through compare:
// their entries tied (see TieFiles). Nothing when it was stopped.
std::optional<bool> TieFilesCounted(const ProofRequest& request, const ArjLandings& landings,
                                    const platform::ShowWork& compare, std::vector<const ArjEntry*>& tied)
{
    bool whole = false;
    const bool ran = platform::RunCounted(compare, [&](platform::WorkCount& count) {
        count.SetTotal(request.files.size());
        if (!count.Stopping())
            whole = TieFiles(request, landings, tied);
    });
    if (!ran)
        return std::nullopt;
    return whole;
}

// The files in place against the CRC-32s and sizes of their entries, on a
// thread of its own while the archives' own tests run; it leaves the
// running arj a processor of its own.
class InPlaceCrcs {
public:
    InPlaceCrcs(const ProofRequest& request, const std::vector<const ArjEntry*>& tied, const ProvenAhead* ahead)
        : same_(request.files.size(), 0)
    {
        thread_ = std::thread([this, &request, &tied, ahead] {
            platform::ForEachIndex(
                request.files.size(),
                [&](std::size_t i) {
                    if (stop_.load(std::memory_order_relaxed))
                        return;
                    if (tied[i]) {
                        const FileSum sum = SumOf(request.archiveDir, request.files[i], ahead);
                        same_[i] = sum.read && sum.crc == tied[i]->crc && sum.size == tied[i]->size;
                    } else {
                        same_[i] = 1;
                    }
                    done_.fetch_add(1, std::memory_order_relaxed);
                },
                platform::ThreadsBesideAProgram());
            std::lock_guard lock(mutex_);
            over_ = true;
            ended_.notify_all();
        });
    }
    ~InPlaceCrcs()
    {
        stop_ = true;
        thread_.join();
    }
    InPlaceCrcs(const InPlaceCrcs&) = delete;
    InPlaceCrcs& operator=(const InPlaceCrcs&) = delete;

    // Whether each file has its entry's bytes, once they are all read: what
    // is left is waited for through compare, which shows it and may stop
    // it. Nothing when it was stopped.
    std::optional<std::vector<char>> Finish(const platform::ShowWork& compare)
    {
        const bool whole = platform::RunCounted(compare, [this](platform::WorkCount& count) {
            count.SetTotal(same_.size());
            std::size_t told = 0;
            std::unique_lock lock(mutex_);
            for (;;) {
                const bool over = ended_.wait_for(lock, kLookEvery, [this] { return over_; });
                for (const std::size_t done = done_.load(std::memory_order_relaxed); told < done; ++told)
                    count.Done();
                if (over)
                    return;
                if (count.Stopping()) {
                    stop_ = true;
                    ended_.wait(lock, [this] { return over_; });
                    return;
                }
            }
        });
        if (!whole)
            return std::nullopt;
        return same_;
    }

private:
    static constexpr std::chrono::milliseconds kLookEvery{50};
    std::vector<char> same_;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> done_{0};
    std::mutex mutex_;
    std::condition_variable ended_;
    bool over_ = false;
    std::thread thread_;
};

ProofResult StoppedProof()
{
    ProofResult result;
    result.outcome = ProofResult::Outcome::Stopped;
    return result;
}

// arj t on every archive, each entry against its CRC-32, while the files
// to be deleted are read against the same CRC-32s and sizes.
std::optional<ProofResult> ProveWithArj(const ProofRequest& request, const RunUnpacker& run,
                                        const platform::ShowWork& compare, const ProvenAhead* ahead)
{
    ArjLandings landings;
    std::vector<const ArjEntry*> tied;
    if (!PlainArjExtraction(ReplaceExtension(request.unpackStem, kNonUpdatedExt, ExtensionDot::Last)) ||
        !ReadLandings(request, landings))
        return std::nullopt;
    const std::optional<bool> allTied = TieFilesCounted(request, landings, compare, tied);
    if (!allTied)
        return StoppedProof();
    if (!*allTied)
        return std::nullopt;

    InPlaceCrcs crcs(request, tied, ahead);
    for (const std::string& archive : request.archives) {
        const PackerRun test = ahead && ahead->archive == archive
                                   ? ahead->test
                                   : run(ProofUnpacker(request), "t -y " + archive, request.archiveDir);
        if (!test.Succeeded())
            return AfterFailedRun(archive, test);
    }
    const std::optional<std::vector<char>> same = crcs.Finish(compare);
    if (!same)
        return StoppedProof();
    for (const char s : *same)
        if (!s)
            return std::nullopt;
    return ProofResult{};
}

} // namespace

FileSum SumFile(const std::string& path)
{
    FileSum sum;
    const platform::ScopedFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st;
    if (fd.get() < 0 || fstat(fd.get(), &st) != 0)
        return sum;
    sum.changedNs = ChangedNs(st);
    sum.read = S_ISREG(st.st_mode) && Crc32OfOpenFile(fd.get(), sum.crc, sum.size);
    return sum;
}

std::optional<ProofResult> ProveInPlace(const ProofRequest& request, const RunUnpacker& run,
                                        const platform::ShowWork& compare)
{
    const std::string file = platform::ProgramFileToStart(ProofUnpacker(request), request.archiveDir);
    if (file.empty())
        return std::nullopt;
    if (platform::StartsSameProgram(file, platform::JoinPath(platform::ProgramDirectory(), "pkunzip"), {}))
        return ProveWithPkunzip(request, run);
    if (IsArj(file))
        return ProveWithArj(request, run, compare, nullptr);
    return std::nullopt;
}

std::optional<ProofResult> ProveInPlace(const ProofRequest& request, const RunUnpacker& run,
                                        const platform::ShowWork& compare, const ProvenAhead& ahead)
{
    if (!IsArj(platform::ProgramFileToStart(ProofUnpacker(request), request.archiveDir)))
        return ProveInPlace(request, run, compare);
    return ProveWithArj(request, run, compare, &ahead);
}

} // namespace set
