/*
 * Opens a ZIP archive and views, tests, extracts or compares its entries. Run collects the names
 * of all entries first, marks the copies that a later entry replaces, and then hands each entry
 * the patterns name to the viewer, the reader, the Extractor or the Comparer. These share one
 * EntryReader with its buffer and one RunStatus, whose code becomes the exit status. Extraction
 * works through folder descriptors and temporary names, and leaves folder modes and times to
 * FinishFolders after the loop. The archive is discarded only after the last entry has been read.
 */
#include "packers/pkunzip/pkunzip.h"

#include "packers/common/command_line.h"
#include "packers/common/dos_names.h"
#include "packers/common/entry_meta.h"
#include "packers/common/list_file.h"
#include "packers/common/patterns.h"
#include "packers/common/report.h"
#include "packers/pkunzip/safe_paths.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <set>
#include <string_view>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pkunzip {

namespace {

using packers::EntryKind;
using packers::EntryMeta;
using packers::Say;
using Segments = std::vector<std::string>;

// The reader's buffer and the Comparer's own both have this size, so a chunk given to a sink fits
// the Comparer's buffer.
constexpr std::size_t kChunk = 256 * 1024;
// In bytes. WriteLink checks it after each chunk, so a huge entry is given up early instead of
// being gathered in memory.
constexpr std::size_t kLinkTargetLimit = 4096;

void Complain(const std::string& line)
{
    packers::Complain("pkunzip", line);
}

// A file descriptor closed with the object.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { Reset(); }
    // The source is left at -1, so its destructor closes nothing. The vector of folders needs this
    // when it grows.
    Fd(Fd&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    Fd& operator=(Fd&& o) noexcept
    {
        if (this != &o) {
            Reset();
            fd_ = o.fd_;
            o.fd_ = -1;
        }
        return *this;
    }
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }
    // Hands the descriptor over without closing it; the caller must close it. WriteFile uses this
    // to see the result of close.
    int Release()
    {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void Reset()
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

class ZipFile {
public:
    // A failed open leaves f_ null, which Read checks before it reads.
    ZipFile(zip_t* za, zip_uint64_t index) : f_(zip_fopen_index(za, index, 0)) {}
    ~ZipFile()
    {
        if (f_)
            zip_fclose(f_);
    }
    ZipFile(const ZipFile&) = delete;
    ZipFile& operator=(const ZipFile&) = delete;
    zip_file_t* get() const { return f_; }

private:
    zip_file_t* f_;
};

// Reads entries' data through one buffer for the whole run: a fresh one
// for each of thousands of small entries costs more than their data.
class EntryReader {
public:
    // The archive handle is borrowed and must stay open as long as entries are read.
    explicit EntryReader(zip_t* za) : za_(za), buffer_(kChunk) {}

    // Reads an entry's data to its end through `sink`; libzip checks the CRC at the end.
    template <typename Sink>
    bool Read(zip_uint64_t index, std::string& error, Sink sink)
    {
        ZipFile file(za_, index);
        if (!file.get()) {
            error = packers::ZipErrorText(za_);
            return false;
        }
        for (;;) {
            const zip_int64_t n = zip_fread(file.get(), buffer_.data(), buffer_.size());
            if (n < 0) {
                error = packers::ZipErrorText(zip_file_get_error(file.get()));
                return false;
            }
            if (n == 0)
                return true;
            // The sink sets error itself before it stops the read. The next round overwrites the
            // buffer, so a sink must copy what it wants to keep.
            if (!sink(buffer_.data(), static_cast<std::size_t>(n), error))
                return false;
        }
    }

    // Reads an entry to its end for its checksum alone.
    bool Check(zip_uint64_t index, std::string& error)
    {
        // The sink accepts and drops each chunk, as the checksum is compared only once the data
        // has been read to its end.
        return Read(index, error, [](const char*, std::size_t, std::string&) { return true; });
    }

private:
    zip_t* za_;
    std::vector<char> buffer_;
};

// The folders of the last path opened, kept open from the working
// directory down, so that entries of one folder open it once; folders are
// opened without following links, and those missing are made.
class OpenFolders {
public:
    // The folder of the first `count` segments of path; -1 with the reason
    // in error, and noSpace set when the disk is full.
    int Open(const Segments& path, std::size_t count, std::string& error, bool& noSpace)
    {
        // The working directory is opened at the first call and then stays at index 0, as the
        // loops below never drop it.
        if (fds_.empty()) {
            Fd dot(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (!dot.ok()) {
                error = "nie mogę otworzyć katalogu bieżącego: " + packers::SystemErrorText(errno);
                return -1;
            }
            fds_.push_back(std::move(dot));
        }
        std::size_t kept = 0;
        // Counts the leading segments shared with the last path. With a/b open and a/c wanted,
        // kept is 1: b is closed, and only c is opened below a.
        while (kept < names_.size() && kept < count && names_[kept] == path[kept])
            ++kept;
        // Both lists are cut together, since fds_ must hold one descriptor more than names_ has
        // segments.
        names_.resize(kept);
        fds_.resize(kept + 1);
        for (std::size_t i = kept; i < count; ++i) {
            const int parent = fds_.back().get();
            const char* name = path[i].c_str();
            // Each step opens one name relative to its parent without following a link, so a link
            // placed on the way stops the walk. Only a missing name leads to mkdirat, and when
            // that fails errno is its own, which lets a full disk show below.
            int next = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (next < 0 && errno == ENOENT && mkdirat(parent, name, 0777) == 0)
                next = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (next < 0) {
                // errno is saved before the text is built, as building it may change errno. ELOOP
                // and ENOTDIR are what a link or a file in a folder's place gives.
                const int e = errno;
                error = (e == ELOOP || e == ENOTDIR)
                            ? "ścieżka prowadzi przez dowiązanie lub plik " + packers::JoinSegments(path, i + 1)
                            : "nie mogę utworzyć katalogu " + packers::JoinSegments(path, i + 1) + ": " +
                                  packers::SystemErrorText(e);
                noSpace = e == ENOSPC;
                // The folders opened so far stay in both lists, so the next call can go on from
                // them.
                return -1;
            }
            fds_.emplace_back(next);
            names_.push_back(path[i]);
        }
        // The descriptor still belongs to this object. It is good until the next Open, which may
        // close it, so callers must not close or keep it.
        return fds_.back().get();
    }

private:
    Segments names_;      // the path of the innermost folder open
    std::vector<Fd> fds_; // ".", then one for each segment of names_
};

// An entry whose data cannot be looked up counts as not encrypted.
bool Encrypted(zip_t* za, zip_uint64_t index)
{
    zip_stat_t st;
    zip_stat_init(&st);
    return zip_stat_index(za, index, 0, &st) == 0 && (st.valid & ZIP_STAT_ENCRYPTION_METHOD) &&
           st.encryption_method != ZIP_EM_NONE;
}

bool NamedByPatterns(const std::vector<packers::PathPattern>& patterns, const Segments& s, bool isFolder)
{
    // Without patterns the whole archive is meant.
    if (patterns.empty())
        return true;
    // The last argument lets wildcards take names that begin with a dot, so "*" names .profile
    // too.
    for (const packers::PathPattern& p : patterns)
        if (p.Covers(s, isFolder, true))
            return true;
    return false;
}

// A folder's mode and time to be set later. Files written into it afterwards would change its
// time, and a mode without write permission would keep them out.
struct FolderTimes {
    Segments path;
    mode_t permissions;
    std::time_t mtime;
};

class Extractor {
public:
    Extractor(zip_t* za, EntryReader& reader, const Options& o, packers::RunStatus& status)
        : za_(za), reader_(reader), o_(o), status_(status)
    {
    }

    // Takes one entry to its place or refuses it with a message; a refusal does not end the run.
    // The path must have at least one segment, as the code takes its last one and subtracts one
    // from its size.
    void Entry(zip_uint64_t index, const Segments& path, const EntryMeta& meta)
    {
        const std::string shown = packers::JoinSegments(path, path.size());
        if (Encrypted(za_, index))
            return Refuse(shown, "zaszyfrowany plik, nie umiem go rozpakować");
        std::string error;
        // A folder entry opens its whole path, which also makes the folder; others open only their
        // parent. For a/b/c the count is 3 for a folder and 2 for a file.
        const int parent = OpenFolder(path, path.size() - (meta.kind == EntryKind::Folder ? 0 : 1), error);
        if (parent < 0)
            return Refuse(shown, error);
        if (meta.kind == EntryKind::Folder) {
            folderTimes_.push_back({path, meta.permissions, meta.mtime});
            return;
        }
        const std::string& leaf = path.back();
        struct stat existing;
        // Looks at the name itself, so an existing link counts as existing even when its target is
        // gone.
        if (fstatat(parent, leaf.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
            if (!o_.overwrite)
                return Refuse(shown, "plik już istnieje, pominięto (zastąpi go przełącznik -o)");
            // A directory is refused even with overwriting on, before any data is unpacked, as a
            // rename cannot put a file in its place.
            if (S_ISDIR(existing.st_mode))
                return Refuse(shown, "w tym miejscu jest katalog");
        }
        const bool written = meta.kind == EntryKind::Link ? WriteLink(index, parent, path, meta, error)
                                                          : WriteFile(index, parent, leaf, meta, error);
        if (!written)
            return Refuse(shown, error);
        Say("  Rozpakowuję: " + shown);
    }

    // Folder modes and times once their contents are in place, deepest first.
    void FinishFolders()
    {
        // A parent whose mode denies access would bar the way to the folders inside it, so it gets
        // its mode after them.
        std::stable_sort(folderTimes_.begin(), folderTimes_.end(),
                         [](const FolderTimes& a, const FolderTimes& b) { return a.path.size() > b.path.size(); });
        for (const FolderTimes& f : folderTimes_) {
            std::string error;
            // Only the parent is opened, because the folder's mode and time are set by name from
            // there.
            const int parent = OpenFolder(f.path, f.path.size() - 1, error);
            if (parent < 0)
                continue;
            const std::string& leaf = f.path.back();
            fchmodat(parent, leaf.c_str(), f.permissions, 0);
            const timespec times[2] = {{f.mtime, 0}, {f.mtime, 0}};
            utimensat(parent, leaf.c_str(), times, AT_SYMLINK_NOFOLLOW);
        }
    }

private:
    void Refuse(const std::string& shown, const std::string& why)
    {
        Complain(shown + ": " + why);
        // When a full disk has already been recorded, this later failure does not replace it.
        status_.Fail(kEntryFailed);
    }

    // The first `count` segments opened as folders, made where missing;
    // fails on a link or a file on the way.
    int OpenFolder(const Segments& path, std::size_t count, std::string& error)
    {
        bool noSpace = false;
        const int fd = folders_.Open(path, count, error, noSpace);
        if (noSpace)
            status_.Fail(kNoSpace);
        return fd;
    }

    // The process number keeps two runs apart and the counter two entries of one run, as in
    // ".pkunzip-4321-1" and ".pkunzip-4321-2". The name is used in the target's own folder, so the
    // rename stays within one file system.
    std::string TempName() { return ".pkunzip-" + std::to_string(getpid()) + "-" + std::to_string(++temps_); }

    // Reads errno, so it must be called right after the call that failed. It returns false in all
    // cases, so that callers can return or assign its result directly.
    bool SystemError(const std::string& what, std::string& error)
    {
        const int e = errno;
        // A full disk, a used-up quota and a file too large for the system share one message and
        // one status.
        if (e == ENOSPC || e == EDQUOT || e == EFBIG) {
            status_.Fail(kNoSpace);
            error = "brak miejsca na dysku";
        } else {
            error = what + ": " + packers::SystemErrorText(e);
        }
        return false;
    }

    // Writes the data to a temporary file beside the target and renames it only when complete, so
    // an existing file stays whole if reading or writing fails.
    bool WriteFile(zip_uint64_t index, int parent, const std::string& leaf, const EntryMeta& meta, std::string& error)
    {
        const std::string temp = TempName();
        // O_EXCL refuses a name that is already there, links included. The file is open to its
        // owner alone until the entry's mode is set.
        Fd out(openat(parent, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!out.ok())
            return SystemError("nie mogę utworzyć pliku", error);
        bool ok = reader_.Read(index, error, [&](const char* data, std::size_t size, std::string& e) {
            while (size > 0) {
                // A write may take less than asked: if 100 of 256 KiB are taken, the loop goes on
                // with the remaining 156.
                const ssize_t n = write(out.get(), data, size);
                if (n < 0) {
                    if (errno == EINTR)
                        continue;
                    return SystemError("błąd zapisu", e);
                }
                data += n;
                size -= static_cast<std::size_t>(n);
            }
            return true;
        });
        if (ok) {
            // Mode and time are set after the last write, which would otherwise move the time on
            // again.
            fchmod(out.get(), meta.permissions);
            const timespec times[2] = {{meta.mtime, 0}, {meta.mtime, 0}};
            futimens(out.get(), times);
            // Some file systems report a write error only on close, so its result counts. Release
            // keeps the Fd from closing the same number again.
            if (close(out.Release()) != 0)
                ok = SystemError("błąd zapisu", error);
        }
        // The rename replaces an existing file in one step, so no moment passes without a file at
        // that name.
        if (ok && renameat(parent, temp.c_str(), parent, leaf.c_str()) != 0)
            ok = SystemError("nie mogę zapisać pliku", error);
        // After a failure at any step above, the temporary file is removed; after success its name
        // no longer exists.
        if (!ok)
            unlinkat(parent, temp.c_str(), 0);
        return ok;
    }

    // A link entry's data is its target. It is gathered whole, checked, and only then made into a
    // link.
    bool WriteLink(zip_uint64_t index, int parent, const Segments& path, const EntryMeta& meta, std::string& error)
    {
        std::string target;
        if (!reader_.Read(index, error, [&](const char* data, std::size_t size, std::string& e) {
                target.append(data, size);
                if (target.size() <= kLinkTargetLimit)
                    return true;
                e = "za długi cel dowiązania";
                return false;
            }))
            return false;
        // A relative target starts from the folder that holds the link, so the link's own path
        // goes into the check.
        if (!SafeLinkTarget(path, target)) {
            error = "dowiązanie prowadzi poza katalog (" + target + ")";
            return false;
        }
        const std::string temp = TempName();
        // symlinkat cannot replace an existing name, so the link is made under a temporary one and
        // renamed over the old.
        if (symlinkat(target.c_str(), parent, temp.c_str()) != 0)
            return SystemError("nie mogę utworzyć dowiązania", error);
        if (renameat(parent, temp.c_str(), parent, path.back().c_str()) != 0) {
            unlinkat(parent, temp.c_str(), 0);
            return SystemError("nie mogę utworzyć dowiązania", error);
        }
        // The time belongs to the link itself; without the flag at the call below, the target's
        // time would change.
        const timespec times[2] = {{meta.mtime, 0}, {meta.mtime, 0}};
        utimensat(parent, path.back().c_str(), times, AT_SYMLINK_NOFOLLOW);
        return true;
    }

    zip_t* za_;
    EntryReader& reader_;
    const Options& o_;
    packers::RunStatus& status_;
    OpenFolders folders_;
    std::vector<FolderTimes> folderTimes_;
    unsigned temps_ = 0;
};

// --porownaj: each entry read to its end and, where its file is asked for
// (every one without a list), compared with the file in its place; nothing
// is written. A file asked for that no entry brings is a difference too.
class Comparer {
public:
    Comparer(zip_t* za, EntryReader& reader, packers::RunStatus& status, std::set<std::string> asked, bool listed)
        : za_(za), reader_(reader), status_(status), asked_(std::move(asked)), listed_(listed), mine_(kChunk)
    {
    }

    void Entry(zip_uint64_t index, const Segments& path, const EntryMeta& meta)
    {
        const std::string shown = packers::JoinSegments(path, path.size());
        if (Encrypted(za_, index)) {
            Complain(shown + ": zaszyfrowany plik, nie umiem go porównać");
            return status_.Fail(kEntryFailed);
        }
        // Noted before the comparison, so that a file that differs is not reported by Finish as
        // missing too.
        Found(shown);
        // An entry outside the lists is still read to its end, so a damaged one fails the run even
        // when nobody asked for it.
        if (listed_ && !asked_.count(shown))
            return Test(index, shown);
        std::string difference;
        std::string error;
        // The result tells whether the entry could be read, while difference tells whether it
        // matches. So a damaged archive and a changed file end in different statuses. A folder has
        // no data to read, and its check returns true.
        const bool read = meta.kind == EntryKind::Folder ? SameFolder(shown, difference)
                          : meta.kind == EntryKind::Link ? SameLink(index, shown, difference, error)
                                                         : SameFile(index, shown, difference, error);
        if (!read) {
            Complain(shown + ": " + error);
            return status_.Fail(kBadArchive);
        }
        if (!difference.empty()) {
            Complain(shown + ": " + difference);
            return status_.Fail(kDiffers);
        }
        Say("  Porównuję: " + shown + "  OK");
    }

    // The files asked for that no entry brought.
    void Finish()
    {
        // Must run after the last entry, as a name not yet met would count as missing.
        for (const std::string& name : asked_)
            if (!found_.count(name)) {
                Complain(name + ": nie ma tego pliku w archiwum");
                status_.Fail(kDiffers);
            }
    }

private:
    // The entry at shown brings its own name and every folder above it.
    void Found(const std::string& shown)
    {
        // For a/b/c this adds a, then a/b, then the whole name. A list may thus ask for a folder
        // that has no entry of its own.
        for (std::size_t slash = shown.find('/'); slash != std::string::npos; slash = shown.find('/', slash + 1))
            found_.insert(shown.substr(0, slash));
        found_.insert(shown);
    }

    // Stays silent on success, as the file was not asked for.
    void Test(zip_uint64_t index, const std::string& shown)
    {
        std::string error;
        if (!reader_.Check(index, error)) {
            Complain(shown + ": " + error);
            status_.Fail(kBadArchive);
        }
    }

    static bool SameFolder(const std::string& shown, std::string& difference)
    {
        // stat follows links, so a link to a folder passes as a folder here.
        struct stat st;
        if (stat(shown.c_str(), &st) != 0)
            difference = "nie ma takiego katalogu";
        else if (!S_ISDIR(st.st_mode))
            difference = "w tym miejscu nie ma katalogu";
        return true;
    }

    // A link is compared by where it points.
    bool SameLink(zip_uint64_t index, const std::string& shown, std::string& difference, std::string& error)
    {
        std::string target;
        if (!reader_.Read(index, error, [&](const char* data, std::size_t size, std::string&) {
                target.append(data, size);
                return true;
            }))
            return false;
        // readlink cuts a long target without telling. The spare byte keeps a target of more than
        // 4096 bytes from passing as equal to its first 4096.
        std::vector<char> buffer(kLinkTargetLimit + 1);
        const ssize_t n = readlink(shown.c_str(), buffer.data(), buffer.size());
        // Besides a missing name, readlink also fails on anything that is not a link, which gives
        // the second message.
        if (n < 0)
            difference = errno == ENOENT || errno == ENOTDIR ? "nie ma takiego pliku"
                                                             : "w tym miejscu nie ma dowiązania";
        else if (std::string_view(buffer.data(), static_cast<std::size_t>(n)) != target)
            difference = "dowiązanie prowadzi gdzie indziej niż w archiwum";
        return true;
    }

    // The file in place (a link is taken as what it points to) against the
    // entry's data, byte for byte; the entry is read to its end either way,
    // so that its checksum is checked.
    bool SameFile(zip_uint64_t index, const std::string& shown, std::string& difference, std::string& error)
    {
        // O_NONBLOCK keeps the open from waiting on a pipe that nobody writes to; the fstat below
        // then turns the pipe away.
        Fd file(open(shown.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        struct stat st;
        if (!file.ok())
            difference = errno == ENOENT || errno == ENOTDIR
                             ? "nie ma takiego pliku"
                             : "nie mogę odczytać pliku: " + packers::SystemErrorText(errno);
        else if (fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode))
            difference = "w tym miejscu nie ma zwykłego pliku";
        // Starts as false when there is no file to compare; the sink then skips its reads but
        // still lets the entry run to its end.
        bool same = difference.empty();
        const bool read = reader_.Read(index, error, [&](const char* data, std::size_t size, std::string&) {
            if (same)
                same = ReadExactly(file.get(), mine_.data(), size) && std::memcmp(mine_.data(), data, size) == 0;
            return true;
        });
        if (!read)
            return false;
        // The file must end where the entry does, so one byte more is asked for and must not come.
        // With an entry of 10 bytes and a file of 12, the 11th arrives and the file differs. A
        // read error leaves errno set and counts as a difference too.
        if (same)
            same = ReadExactly(file.get(), mine_.data(), 1) == false && errno == 0;
        if (difference.empty() && !same)
            difference = "plik różni się od pozycji archiwum";
        return true;
    }

    // Reads exactly size bytes; false at an early end (errno 0) or on an error.
    static bool ReadExactly(int fd, char* buffer, std::size_t size)
    {
        // Cleared first, as the caller tells the end of the file from an error by errno alone.
        errno = 0;
        while (size > 0) {
            const ssize_t n = read(fd, buffer, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                // An interrupted read before this one may have left EINTR in errno, which would
                // make a plain end look like an error.
                if (n == 0)
                    errno = 0;
                return false;
            }
            buffer += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }

    zip_t* za_;
    EntryReader& reader_;
    packers::RunStatus& status_;
    std::set<std::string> asked_;
    // Kept apart from asked_, because an empty list file asks for nothing, which must not be taken
    // as asking for every file.
    bool listed_;
    std::set<std::string> found_;
    std::vector<char> mine_; // the file's bytes beside the entry's
};

// The names that the list files among the patterns ask for (in compare
// mode "@LIST" is a list file), whether there was one, and the patterns
// left; false when a list cannot be read.
bool TakeLists(std::vector<std::string>& patterns, std::set<std::string>& asked, bool& listed)
{
    // Words that are no lists keep their order here: "*.txt" and "@lista" leave "*.txt" alone as a
    // pattern.
    std::vector<std::string> kept;
    for (const std::string& word : patterns) {
        // A lone "@" names no file and stays a pattern.
        if (word.size() < 2 || word[0] != '@') {
            kept.push_back(word);
            continue;
        }
        const std::optional<std::vector<std::string>> lines = packers::ReadListFile(word.substr(1));
        if (!lines) {
            Complain("nie mogę odczytać listy plików " + word.substr(1));
            return false;
        }
        // Several lists add up, and a name given twice is kept once.
        asked.insert(lines->begin(), lines->end());
        listed = true;
    }
    // Replaced only after the last list was read; on failure the caller's words stay as they were.
    patterns = std::move(kept);
    return true;
}

// The time is shown in the local time zone. The text takes 16 characters for a four-digit year,
// well within the buffer.
std::string DateTimeText(std::time_t t)
{
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &tm);
    return text;
}

void ViewEntry(zip_t* za, zip_uint64_t index, const std::string& name)
{
    zip_stat_t st;
    zip_stat_init(&st);
    zip_stat_index(za, index, 0, &st);
    const EntryMeta meta = packers::ReadEntryMeta(za, index);
    // The share saved in percent: 1000 bytes packed into 250 give 75. An empty entry shows 0, as
    // dividing by its size is impossible.
    const int ratio = st.size > 0 ? static_cast<int>(100 - (st.comp_size * 100) / st.size) : 0;
    char line[128];
    std::snprintf(line, sizeof line, "%10llu  %-8s %10llu %4d%%  %s  %08x  ", static_cast<unsigned long long>(st.size),
                  st.comp_method == ZIP_CM_STORE ? "Zapisany" : "Deflate",
                  static_cast<unsigned long long>(st.comp_size), ratio, DateTimeText(meta.mtime).c_str(),
                  static_cast<unsigned>(st.crc));
    // The name is joined on outside the fixed buffer, so its length has no bound here.
    Say(line + name + (meta.kind == EntryKind::Link ? " (dowiązanie)" : ""));
}

// Entries that a later entry of the same name replaces: pkunzip writes a
// name once, from its last entry, the copy that pkzip keeps up to date.
std::vector<bool> LaterCopied(const std::vector<std::string>& names)
{
    // Goes from the last entry back, so the first meeting with a name is its latest copy. For a,
    // b, a the result is true, false, false. The views in seen point into names, which must not
    // change meanwhile.
    std::vector<bool> replaced(names.size(), false);
    std::set<std::string_view> seen;
    for (std::size_t i = names.size(); i-- > 0;)
        replaced[i] = !seen.insert(names[i]).second;
    return replaced;
}

// Opens the archive; a name without extension that is missing is tried with ".zip".
zip_t* OpenArchive(const std::string& name, int& exitCode)
{
    std::string path = name;
    struct stat st;
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    // A dot before the last slash belongs to a folder: "kopie.old/dane" has no extension,
    // "kopie/dane.zip" has one.
    const bool noExtension = dot == std::string::npos || (slash != std::string::npos && dot < slash);
    // A file that exists under the plain name wins over one with ".zip".
    if (stat(path.c_str(), &st) != 0 && noExtension)
        path += ".zip";
    if (stat(path.c_str(), &st) != 0) {
        Complain("nie ma archiwum " + name);
        exitCode = kNotFound;
        return nullptr;
    }
    int zerr = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_RDONLY, &zerr);
    if (!za) {
        // zip_open failed, so there is no archive to ask for the error; one is built from the code
        // alone to get its text.
        zip_error_t error;
        zip_error_init_with_code(&error, zerr);
        Complain(zerr == ZIP_ER_NOZIP ? name + " nie jest archiwum ZIP"
                                      : "nie mogę odczytać archiwum " + name + ": " + packers::ZipErrorText(&error));
        zip_error_fini(&error);
        // An archive that cannot be opened or read counts as not found, other failures as a bad
        // archive.
        exitCode = zerr == ZIP_ER_OPEN || zerr == ZIP_ER_READ ? kNotFound : kBadArchive;
    }
    return za;
}

} // namespace

int Run(const Options& options)
{
    int code = kOk;
    zip_t* za = OpenArchive(options.archive, code);
    if (!za)
        return code;
    std::vector<std::string> words = options.patterns;
    std::set<std::string> asked;
    bool listed = false;
    // Outside compare mode a word such as "@lista" stays an ordinary pattern.
    if (options.compare && !TakeLists(words, asked, listed)) {
        zip_discard(za);
        return kBadParameters;
    }
    std::vector<packers::PathPattern> patterns(words.begin(), words.end());

    // A full disk replaces an earlier failure in the exit status; otherwise the first failure
    // stays.
    packers::RunStatus status(kNoSpace);
    EntryReader reader(za);
    Extractor extractor(za, reader, options, status);
    // asked is given away here and must not be used afterwards.
    Comparer comparer(za, reader, status, std::move(asked), listed);
    std::size_t named = 0;
    // A negative count is raised to 0 first, as the cast would turn it into a huge size.
    std::vector<std::string> names(static_cast<std::size_t>(std::max<zip_int64_t>(zip_get_num_entries(za, 0), 0)));
    // The names are needed in full before the loop, because only a later entry shows that an
    // earlier one is replaced.
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i] = packers::UnpackedName(za, i, options.codePage);
    const std::vector<bool> laterCopied = LaterCopied(names);
    if (options.command == Command::View)
        Say("   Długość  Metoda      Rozmiar Stop.  Data       Czas   CRC-32    Nazwa");
    packers::ProgressLines progress(options.progress);
    // From here on a signal only sets the flag, which the loop checks between entries, so the
    // entry at hand is finished first.
    packers::CatchStop();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const std::string& name = names[i];
        progress.Entry(i, names.size(), name);
        // Leaves the loop rather than the function, so that folders already unpacked still get
        // their modes and times and the archive is closed.
        if (packers::StopRequested()) {
            Complain("przerwano");
            status.Fail(kInterrupted);
            break;
        }
        const EntryMeta meta = packers::ReadEntryMeta(za, index);
        std::optional<Segments> path = SafeEntryPath(name);
        const bool isFolder = meta.kind == EntryKind::Folder;
        if (path && !NamedByPatterns(patterns, *path, isFolder))
            continue;
        // A name without a usable path can still be viewed and tested, so its plain segments are
        // held against the patterns.
        if (!path && !patterns.empty() && !NamedByPatterns(patterns, packers::SplitPath(name), isFolder))
            continue;
        // Counts before the command runs, so an entry that is then skipped or refused still means
        // that a pattern matched.
        ++named;
        switch (options.command) {
        case Command::View: ViewEntry(za, index, name); break;
        case Command::Test: {
            std::string error;
            if (reader.Check(index, error)) {
                Say("  Sprawdzam: " + name + "  OK");
            } else {
                Complain(name + ": " + error);
                status.Fail(kBadArchive);
            }
            break;
        }
        case Command::Extract:
            // The break leaves only the switch. Viewing and testing do not look at this mark and
            // take each copy.
            if (laterCopied[i])
                break;
            if (!path) {
                Complain(name + ": ścieżka prowadzi poza katalog, pominięto");
                status.Fail(kEntryFailed);
                break;
            }
            // Nothing remains to write or compare, and the code below relies on at least one
            // segment.
            if (path->empty())
                break;
            if (!options.restoreFolders) {
                if (isFolder)
                    break;
                // Only the last segment is kept: a/b.txt goes to b.txt. Files of the same name
                // from two folders then meet in one place, and the second is refused unless
                // overwriting is on.
                path = Segments{path->back()};
            }
            if (options.compare)
                comparer.Entry(index, *path, meta);
            else
                extractor.Entry(index, *path, meta);
            break;
        }
    }
    // After a stop, entries not reached would wrongly be reported as missing.
    if (options.compare && !packers::StopRequested())
        comparer.Finish();
    // Runs after a stop too. In compare mode no folder has been noted, so it does nothing.
    extractor.FinishFolders();
    if (!packers::StopRequested())
        progress.End(names.size());
    // Closes the archive without writing, after the last use by the reader.
    zip_discard(za);
    // Words that were list files are no longer among the patterns, so a comparison by lists alone
    // never ends here.
    if (!patterns.empty() && named == 0) {
        Complain("żaden plik archiwum nie pasuje do podanych wzorców");
        status.Fail(kNoEntries);
    }
    return status.code();
}

int Main(const std::vector<std::string>& args)
{
    ParseResult parsed = ParseArguments(args);
    // Any error text ends the run before an archive is opened.
    if (!parsed.error.empty())
        return packers::BadCommandLine("pkunzip", parsed.error, kUsage, kBadParameters);
    return Run(parsed.options);
}

} // namespace pkunzip
