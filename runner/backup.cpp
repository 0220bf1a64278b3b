#include "runner/backup.h"

#include <filesystem>

#include "platform/core/conventions.h"
#include "platform/core/file_entries.h"
#include "platform/core/files.h"
#include "set/set_files.h"
#include "runner/proof.h"

namespace runner {

std::string BackupFileName(const std::string& archiveName)
{
    return archiveName + "~" + std::string(set::kUpdatedExt);
}

ArchiveBackup::ArchiveBackup(const RunnerSession& session) : session_(session) {}

namespace {

// A copy of from as to, made under a name of its own and renamed when
// whole, so that a cut copy is never taken for the backup; a cut copy goes
// again (where it cannot, it stays: it is no backup under that name).
bool CopyAside(const std::string& from, const std::string& to)
{
    const std::string part = to + "~";
    std::error_code error;
    if (std::filesystem::copy_file(from, part, std::filesystem::copy_options::overwrite_existing, error) &&
        platform::RenameOver(part, to))
        return true;
    const platform::Status removed = platform::RemoveName(part);
    (void)removed;
    return false;
}

} // namespace

bool ArchiveBackup::Keep()
{
    // The names once the descriptor is read.
    archive_ = ArchivePath(session_, set::kUpdatedExt);
    backup_ = platform::JoinPath(session_.ArchiveDir, BackupFileName(session_.ArchiveName));
    hadArchive_ = platform::GetFileAttributes(archive_) >= 0;
    // A backup left by a re-pack that did not finish is older: it stays.
    // Some file systems (FAT) have no second links: the archive is copied.
    kept_ = platform::GetFileAttributes(backup_) >= 0 ||
            (hadArchive_ && (platform::LinkFile(archive_, backup_) || CopyAside(archive_, backup_)));
    return kept_ || !hadArchive_;
}

void ArchiveBackup::Drop()
{
    // A backup that cannot be removed stays beside the new archive, which
    // proved: nothing is lost, and the old one is there for the user.
    if (kept_) {
        const platform::Status removed = platform::RemoveName(backup_);
        (void)removed;
    }
    kept_ = false;
}

void ArchiveBackup::Restore()
{
    if (!kept_) {
        // Without a backup only an archive that was not there before goes;
        // one that cannot be removed stays beside the unpacked files, which
        // stay too and hold all it could.
        if (!hadArchive_) {
            const platform::Status removed = platform::RemoveName(archive_);
            (void)removed;
        }
        return;
    }
    kept_ = false;
    platform::RenameOver(backup_, archive_);
}

} // namespace runner
