#include "runner/backup.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "platform/core/conventions.h"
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
// whole, so that a cut copy is never taken for the backup.
bool CopyAside(const std::string& from, const std::string& to)
{
    const std::string part = to + "~";
    std::error_code error;
    if (std::filesystem::copy_file(from, part, std::filesystem::copy_options::overwrite_existing, error) &&
        rename(part.c_str(), to.c_str()) == 0)
        return true;
    unlink(part.c_str());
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
            (hadArchive_ && (link(archive_.c_str(), backup_.c_str()) == 0 || CopyAside(archive_, backup_)));
    return kept_ || !hadArchive_;
}

void ArchiveBackup::Drop()
{
    if (kept_)
        unlink(backup_.c_str());
    kept_ = false;
}

void ArchiveBackup::Restore()
{
    if (!kept_) {
        // Without a backup only an archive that was not there before goes.
        if (!hadArchive_)
            unlink(archive_.c_str());
        return;
    }
    kept_ = false;
    platform::RenameOver(backup_, archive_);
}

} // namespace runner
