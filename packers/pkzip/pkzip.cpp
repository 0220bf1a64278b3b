/*
 * Brings a ZIP archive up to date from files on disk. Run reads the patterns, lets Walker collect
 * the matching files, then opens the archive and hands each file to Updater, which adds, replaces
 * or skips it. These changes are only queued in libzip; file data is read and the archive written
 * when Finish closes it. Walker and Updater share one RunStatus, so a file that fails is noted
 * there and the rest still go in. The walk comes before the open, and earlier copies of a name are
 * dropped before new files are applied.
 */
#include "packers/pkzip/pkzip.h"

#include "packers/common/command_line.h"
#include "packers/common/dos_names.h"
#include "packers/common/entry_meta.h"
#include "packers/common/list_file.h"
#include "packers/common/patterns.h"
#include "packers/common/report.h"
#include "packers/pkzip/existing_archive.h"
#include "packers/pkzip/file_source.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace pkzip {

namespace {

using packers::PathPattern;
using packers::Say;
using Segments = std::vector<std::string>;

void Complain(const std::string& line)
{
    packers::Complain("pkzip", line);
}

struct Patterns {
    std::vector<PathPattern> includes;
    std::vector<PathPattern> excludes;
};

// Keeps the order of the arguments, with the lines of a list in the place of the list. The first
// unreadable list ends the work with false, and `out` then holds only the patterns before it.
bool AddPatterns(const std::vector<ListArgument>& args, std::vector<PathPattern>& out)
{
    for (const ListArgument& a : args) {
        if (!a.isList) {
            out.emplace_back(a.text);
            continue;
        }
        auto lines = packers::ReadListFile(a.text);
        if (!lines) {
            Complain("nie mogę odczytać listy plików " + a.text);
            return false;
        }
        // A line that names a file as it is written is that file alone,
        // even with "*" or "?" in its name.
        for (const std::string& line : *lines) {
            struct stat st;
            // The disk is asked only about lines with a wildcard, and with lstat, so that a link
            // leading nowhere still counts as a named file.
            out.emplace_back(line, line.find_first_of("*?") != std::string::npos && lstat(line.c_str(), &st) == 0);
        }
    }
    return true;
}

// A file found on disk that the command line takes.
struct Found {
    Segments segments;
    std::string path;
    struct stat st;
};

// Walks the working directory and gathers what the patterns take. It keeps references to the
// options, patterns and status, which must outlive it.
class Walker {
public:
    Walker(const Options& o, const Patterns& p, packers::RunStatus& status) : o_(o), p_(p), status_(status)
    {
        struct stat st;
        // The archive is known by device and inode rather than by name, so the walk leaves it out
        // even when it meets it through a link or another path. An archive that does not exist yet
        // has nothing to leave out.
        if (stat(ArchivePath(o.archive).c_str(), &st) == 0) {
            archiveDev_ = st.st_dev;
            archiveIno_ = st.st_ino;
            haveArchive_ = true;
        }
        namedFound_.assign(p.includes.size(), false);
    }

    // Good for one call, since the result is moved out. Missing names are reported after the walk
    // because the marks in namedFound_ are complete only then.
    std::vector<Found> Walk()
    {
        struct stat st;
        if (stat(".", &st) == 0)
            WalkFolder({}, st, false);
        ReportMissingNames();
        return std::move(found_);
    }

private:
    bool Excluded(const Segments& s, bool isFolder) const
    {
        // The last argument is true whatever the options say, where the includes pass hiddenFiles:
        // an exclusion reaches hidden files even when the includes do not.
        for (const PathPattern& x : p_.excludes)
            if (x.Covers(s, isFolder, true))
                return true;
        return false;
    }

    bool Taken(const Segments& s, bool isFolder)
    {
        bool taken = false;
        // The loop does not stop at the first hit: every pattern that matches has to be marked, or
        // ReportMissingNames could take it for a name not found. Without recursion folders are not
        // taken at all.
        for (std::size_t i = 0; i < p_.includes.size(); ++i) {
            const PathPattern& in = p_.includes[i];
            const bool hit = o_.recurse ? in.Covers(s, isFolder, o_.hiddenFiles)
                                        : !isFolder && in.Names(s, false, o_.hiddenFiles);
            if (hit) {
                taken = true;
                namedFound_[i] = true;
            }
        }
        return taken;
    }

    // Lets the walk enter a folder that is not taken itself but may hold something a pattern
    // names. It marks no pattern, as nothing has been found yet.
    bool MayTakeBelow(const Segments& s) const
    {
        for (const PathPattern& in : p_.includes)
            if (in.MayNameBelow(s, o_.hiddenFiles))
                return true;
        return false;
    }

    // A folder already being walked, reached again through a link.
    bool Loops(const struct stat& st) const
    {
        // Only the folders on the way down to here are compared. Two links side by side to one
        // folder are therefore both walked, while a link back to a parent is stopped.
        for (const auto& [dev, ino] : openFolders_)
            if (dev == st.st_dev && ino == st.st_ino)
                return true;
        return false;
    }

    // `covered` says that this folder was taken with recursion, so its contents come along without
    // a pattern of their own. The push and pop must stay paired, or Loops would compare with
    // folders already left.
    void WalkFolder(const Segments& folder, const struct stat& st, bool covered)
    {
        openFolders_.emplace_back(st.st_dev, st.st_ino);
        WalkEntries(folder, covered);
        openFolders_.pop_back();
    }

    void WalkEntries(const Segments& folder, bool covered)
    {
        // The top folder is opened as "." but its entries get bare names, so paths, and the entry
        // names made from them, have no "./" in front.
        const std::string dirPath = folder.empty() ? "." : packers::JoinSegments(folder, folder.size());
        DIR* dir = opendir(dirPath.c_str());
        if (!dir) {
            Complain("nie mogę odczytać katalogu " + dirPath + ": " + packers::SystemErrorText(errno));
            status_.Fail(kCannotOpen);
            return;
        }
        std::vector<std::string> names;
        while (dirent* e = readdir(dir)) {
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.emplace_back(e->d_name);
        }
        closedir(dir);
        // All names are read and the directory closed before any subfolder is entered, so a deep
        // tree does not hold a descriptor for each level. Sorting makes the order of entries
        // independent of the file system.
        std::sort(names.begin(), names.end());

        for (const std::string& name : names) {
            Segments s = folder;
            s.push_back(name);
            const std::string path = folder.empty() ? name : dirPath + "/" + name;
            // A link is taken as what it points to, as arj and zip take it.
            struct stat st;
            if (stat(path.c_str(), &st) != 0) {
                if (lstat(path.c_str(), &st) != 0)
                    continue; // gone since the listing
                // A broken link is an error only if it would have been packed. Taken also marks
                // its pattern, so ReportMissingNames does not complain of the same name again.
                if (!Excluded(s, false) && Taken(s, false)) {
                    Complain("dowiązanie " + path + " nie prowadzi do żadnego pliku");
                    status_.Fail(kCannotOpen);
                }
                continue;
            }
            const bool isFolder = S_ISDIR(st.st_mode);
            if (isFolder && Loops(st)) {
                // A loop is reported only where it costs something: when the folder, or something
                // below it, would have been taken.
                if (!Excluded(s, true) && (Taken(s, true) || MayTakeBelow(s))) {
                    Complain(path + ": dowiązanie prowadzi do katalogu, w którym leży; pominięto");
                    status_.Fail(kCannotOpen);
                }
                continue;
            }
            if (haveArchive_ && st.st_dev == archiveDev_ && st.st_ino == archiveIno_)
                continue;
            // An excluded folder is not entered either, so no include can bring back a file below
            // it.
            if (Excluded(s, isFolder))
                continue;
            bool taken;
            if (covered)
                taken = o_.hiddenFiles || name[0] != '.' || Taken(s, isFolder);
            else
                taken = Taken(s, isFolder);
            if (taken)
                found_.push_back({s, path, st});
            // A folder can be entered without being taken, and its contents are then matched one
            // by one, since covered is passed on as false.
            if (isFolder && ((taken && o_.recurse) || MayTakeBelow(s)))
                WalkFolder(s, st, taken && o_.recurse);
        }
    }

    // A name written without wildcards that names nothing on disk.
    void ReportMissingNames()
    {
        for (std::size_t i = 0; i < p_.includes.size(); ++i) {
            const PathPattern& in = p_.includes[i];
            if (namedFound_[i] || in.HasWildcard() || !in.Valid())
                continue;
            struct stat st;
            if (lstat(packers::JoinSegments(packers::SplitPath(in.Text()), 1000).c_str(), &st) == 0)
                continue; // there, but left out
            Complain("nie znaleziono pliku " + in.Text());
            status_.Fail(kFileNotFound);
        }
    }

    const Options& o_;
    const Patterns& p_;
    packers::RunStatus& status_;
    std::vector<Found> found_;
    std::vector<bool> namedFound_;
    std::vector<std::pair<dev_t, ino_t>> openFolders_; // the folders being walked, outermost first
    bool haveArchive_ = false;
    dev_t archiveDev_ = 0;
    ino_t archiveIno_ = 0;
};

// Whether the file can be opened for reading now (libzip reads it at the end).
bool Readable(const std::string& path)
{
    // O_NONBLOCK keeps the open from waiting for a writer should the path have become a pipe since
    // the walk. On failure errno is left for the caller's message.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

// Queues the changes on an open archive that it does not own; Finish closes or discards it.
// stored_ follows the additions and removals as they are queued, so each file is judged against
// the archive as it will be, not as it was opened.
class Updater {
public:
    Updater(zip_t* archive, const Options& o, packers::RunStatus& status) : za_(archive), o_(o), status_(status)
    {
        StoredEntries entries = ReadStoredEntries(za_, o.codePage);
        stored_ = std::move(entries.byName);
        earlier_ = std::move(entries.earlier);
    }

    // A name stored twice keeps its last copy, the one that pkunzip writes
    // and that Apply compares and replaces; the earlier copies go.
    void DropEarlierCopies()
    {
        for (zip_uint64_t index : earlier_) {
            // The name is read before the deletion, which takes it away. Deleting does not
            // renumber the other entries before the archive is closed, so the remaining indexes
            // stay good.
            const std::string name = packers::UnpackedName(za_, index, o_.codePage);
            if (zip_delete(za_, index) != 0) {
                Complain(name + ": " + packers::ZipErrorText(za_));
                status_.Fail(kCannotOpen);
                continue;
            }
            Say("  Usuwam starszą kopię: " + name);
        }
    }

    void Apply(const Found& f)
    {
        const bool isFolder = S_ISDIR(f.st.st_mode);
        if (isFolder && !o_.storePaths)
            return; // folders exist only as paths
        if (!isFolder && !S_ISREG(f.st.st_mode)) {
            Complain(f.path + ": plik specjalny, nie można go spakować");
            status_.Fail(kCannotOpen);
            return;
        }
        std::string name = o_.storePaths ? f.path : f.segments.back();
        if (isFolder)
            name += '/';
        // Without stored paths a/x and b/x would both become x. The first one keeps the name and
        // the second is refused, not written over it.
        if (!names_.insert(name).second) {
            Complain("dwa pliki o nazwie " + name + " w jednym archiwum; użyj -P");
            status_.Fail(kBadName);
            return;
        }

        const auto found = stored_.find(name);
        const zip_int64_t existing = found == stored_.end() ? -1 : found->second;
        // Add replaces an entry whatever its time; the other commands leave it alone unless the
        // file on disk is newer.
        if (existing >= 0 && o_.command != Command::Add &&
            !packers::NewerThanArchived(f.st.st_mtime, packers::ReadEntryMeta(za_, zip_uint64_t(existing))))
            return;
        if (existing < 0 && o_.command == Command::Freshen)
            return;

        // Only a new name can clash with entries already there, so a replacement skips this.
        if (existing < 0 && o_.storePaths)
            RemoveContradicted(name, isFolder);
        // Replaced, a DOS name stays as stored and is read as before.
        const bool keepSystem = existing >= 0 && packers::HasDosName(za_, zip_uint64_t(existing));
        zip_int64_t index = existing;
        if (isFolder) {
            // A folder has no data: one already stored keeps its index and only gets its mode and
            // time renewed below.
            if (index < 0)
                index = zip_dir_add(za_, name.c_str(), ZIP_FL_ENC_GUESS);
        } else {
            zip_source_t* source = SourceOf(f, keepSystem);
            if (!source)
                return;
            if (index >= 0) {
                // Replacing keeps the index. Once a replace or add succeeds, libzip owns the
                // source; after a failure it is still ours, and the -1 leads to freeing it and to
                // the common message below.
                if (zip_file_replace(za_, zip_uint64_t(index), source, 0) != 0)
                    index = -1;
            } else {
                index = zip_file_add(za_, name.c_str(), source, ZIP_FL_ENC_GUESS);
            }
            if (index < 0)
                zip_source_free(source);
        }
        if (index < 0 || !Describe(zip_uint64_t(index), f, keepSystem)) {
            Complain(f.path + ": " + packers::ZipErrorText(za_));
            status_.Fail(kCannotOpen);
            return;
        }
        stored_[name] = index;
        Say(std::string(existing >= 0 ? "  Uaktualniam: " : "  Dodaję: ") + name);
    }

private:
    // Archived entries that a new one contradicts: a file where it needs a
    // folder, or a folder with its contents where a file now lies. Kept,
    // they would leave an archive that cannot be unpacked whole.
    void RemoveContradicted(const std::string& name, bool isFolder)
    {
        const std::string path = isFolder ? name.substr(0, name.size() - 1) : name;
        // For a/b/c this removes file entries named a and a/b. Folder entries end in a slash, so
        // a/ and a/b/ do not match and stay.
        for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
            RemoveEntry(path.substr(0, slash));
        if (isFolder) {
            RemoveEntry(path);
            return;
        }
        const std::string below = path + "/";
        // The map is sorted, so all names beginning with a/b/ lie together from lower_bound on,
        // the folder's own entry first. The slash in the prefix keeps a/bc out of it.
        for (auto it = stored_.lower_bound(below); it != stored_.end() && it->first.starts_with(below);)
            it = RemoveEntry(it);
    }

    void RemoveEntry(const std::string& name)
    {
        if (auto it = stored_.find(name); it != stored_.end())
            RemoveEntry(it);
    }

    // Returns the entry after this one, also when the deletion fails, so that a loop over the map
    // moves on. The name is printed before erase makes the iterator invalid.
    std::map<std::string, zip_int64_t>::iterator RemoveEntry(std::map<std::string, zip_int64_t>::iterator it)
    {
        if (zip_delete(za_, zip_uint64_t(it->second)) != 0) {
            Complain(it->first + ": " + packers::ZipErrorText(za_));
            status_.Fail(kCannotOpen);
            return std::next(it);
        }
        Say("  Usuwam: " + it->first);
        return stored_.erase(it);
    }

    zip_source_t* SourceOf(const Found& f, bool keepSystem)
    {
        // Opening the file now turns an unreadable one into an error of its own; found out only at
        // the close, it would make the writing of the whole archive fail.
        if (!Readable(f.path)) {
            Complain("nie mogę odczytać pliku " + f.path + ": " + packers::SystemErrorText(errno));
            status_.Fail(kCannotOpen);
            return nullptr;
        }
        zip_source_t* source = keepSystem ? FileSourceWithoutAttributes(za_, f.path)
                                          : zip_source_file(za_, f.path.c_str(), 0, -1);
        if (!source) {
            Complain("nie mogę odczytać pliku " + f.path + ": " + packers::ZipErrorText(za_));
            status_.Fail(kCannotOpen);
        }
        return source;
    }

    // Compression, mode and time; `keepSystem` keeps the system the entry
    // was made on and stores only the DOS attributes of the mode.
    bool Describe(zip_uint64_t index, const Found& f, bool keepSystem)
    {
        // Level 0 means stored without compression; other levels go to deflate as they are.
        // Folders skip this step, having no data.
        const bool store = o_.level == 0;
        if (!S_ISDIR(f.st.st_mode) && zip_set_file_compression(za_, index, store ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                                               store ? 0 : zip_uint32_t(o_.level)) != 0)
            return false;
        const bool mode = keepSystem ? packers::WriteDosAttributes(za_, index, f.st.st_mode)
                                     : packers::WriteEntryMode(za_, index, f.st.st_mode);
        return mode && packers::WriteEntryTime(za_, index, f.st.st_mtime);
    }

    zip_t* za_;
    const Options& o_;
    packers::RunStatus& status_;
    std::set<std::string> names_;
    std::map<std::string, zip_int64_t> stored_; // entries by their names as stored
    std::vector<zip_uint64_t> earlier_;         // earlier copies of a stored name
};

bool NoSpace(int error)
{
    // A used-up quota and a file grown past its size limit count as a full disk too.
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

// Writes the archive; a failure leaves the old one as it was.
int Finish(zip_t* za, const std::string& archive, const packers::RunStatus& status)
{
    // A successful zip_close frees the handle, a failed one does not, hence the zip_discard on
    // both failure paths. The status may still report files that failed earlier, though the
    // archive was written.
    if (zip_close(za) == 0)
        return status.code();
    // Asked before the libzip error is looked at, so that a stop is reported as a stop and not as
    // a failed write.
    if (packers::StopRequested()) {
        Complain("przerwano; archiwum " + archive + " nie zostało zmienione");
        zip_discard(za);
        return kInterrupted;
    }
    // The error belongs to the archive, so its text has to be used before zip_discard frees both.
    zip_error_t* error = zip_get_error(za);
    const bool noSpace = NoSpace(packers::ZipSystemError(error));
    Complain((noSpace ? "brak miejsca na dysku"
                      : "nie mogę zapisać archiwum " + archive + ": " + packers::ZipErrorText(error)) +
             "; archiwum " + archive + " nie zostało zmienione");
    zip_discard(za);
    return noSpace ? kNoSpace : kCannotOpen;
}

} // namespace

int Run(const Options& options)
{
    packers::RunStatus status;
    Patterns patterns;
    if (!AddPatterns(options.includes, patterns.includes) || !AddPatterns(options.excludes, patterns.excludes))
        return kCannotOpen;

    const std::string archive = ArchivePath(options.archive);
    std::vector<Found> found = Walker(options, patterns, status).Walk();

    struct stat st;
    const bool exists = lstat(archive.c_str(), &st) == 0;
    // With nothing found, a missing archive is not created. One that exists is still opened, since
    // it may have earlier copies to drop.
    if (found.empty() && !exists) {
        Say("Nic do spakowania.");
        return status.code();
    }
    OpenFailure failure;
    zip_t* za = OpenExistingArchive(archive, failure);
    if (!za) {
        Complain(failure.message);
        return failure.exitCode;
    }
    Updater updater(za, options, status);
    updater.DropEarlierCopies();
    for (const Found& f : found)
        updater.Apply(f);
    // Must be set before Finish, because the writing that it watches happens inside zip_close.
    packers::WatchArchiveWrite(za, options.progress);
    return Finish(za, archive, status);
}

int Main(const std::vector<std::string>& args)
{
    ParseResult parsed = ParseArguments(args);
    if (!parsed.error.empty())
        return packers::BadCommandLine("pkzip", parsed.error, kUsage, kBadParameters);
    // The parser leaves an empty file list to be refused here, before the disk or the archive is
    // touched.
    if (parsed.options.includes.empty())
        return packers::BadCommandLine("pkzip", "nie podano plików do spakowania", kUsage, kBadParameters);
    return Run(parsed.options);
}

} // namespace pkzip
