#pragma once
// The archive of what changes, kept while it is re-packed: a packer that
// fails, or writes an archive that does not prove, leaves the old one.
#include <string>

#include "runner/session.h"

namespace runner {

// NAME~.sk3: a set file (so no list shows it and no deletion takes it)
// that the run's mark lists, so that the re-pack leaves it out.
std::string BackupFileName(const std::string& archiveName);

class ArchiveBackup {
public:
    explicit ArchiveBackup(const RunnerSession& session);

    // Before the re-pack: the old NAME.sk3 is kept under the backup's name
    // (a second link: packers write a new file and rename it; a copy where
    // the file system has no second links). A backup left by a re-pack
    // that did not finish is older, so it stays. False when an archive is
    // there and no backup of it could be made (a full disk): the re-pack
    // must not run then.
    bool Keep();
    // The new archive proved: the backup goes.
    void Drop();
    // The new archive failed: the old one is put back (or, when there was
    // none, the failed one goes: the unpacked files hold all it could).
    void Restore();

private:
    const RunnerSession& session_;
    std::string archive_;
    std::string backup_;
    bool hadArchive_ = false; // NAME.sk3 was there before the re-pack
    bool kept_ = false;       // the backup holds the old one
};

} // namespace runner
