#include "runner/repack.h"

#include <cerrno>
#include <unistd.h>

#include "platform/conventions.h"
#include "platform/files.h"
#include "platform/set_files.h"

namespace runner {

std::string BackupFileName(const std::string& archiveName)
{
    return archiveName + "~" + std::string(platform::kUpdatedExt);
}

ArchiveBackup::ArchiveBackup(const RunnerSession& session)
    : archive_(platform::JoinPath(session.ArchiveDir, session.ArchiveName + std::string(platform::kUpdatedExt))),
      backup_(platform::JoinPath(session.ArchiveDir, BackupFileName(session.ArchiveName)))
{
}

void ArchiveBackup::Keep()
{
    hadArchive_ = platform::GetFileAttributes(archive_) >= 0;
    // Some file systems (FAT) have no second links: then there is no backup.
    kept_ = platform::GetFileAttributes(backup_) >= 0 || (hadArchive_ && link(archive_.c_str(), backup_.c_str()) == 0);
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
