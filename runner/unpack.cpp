#include "runner/unpack.h"

#include "platform/core/conventions.h"
#include "platform/core/file_entries.h"
#include "platform/core/files.h"
#include "set/set_files.h"
#include "runner/proof.h"

namespace runner {

namespace {

// The directory's set files, while the archives are unpacked over them: an
// archive may hold an old copy of another set's files (a packer took them
// in), which must not replace the current one. Each is kept aside by a
// second link in the folder NAME~.sk2 (a set name: no list shows it, no
// deletion takes it) and put back when the unpacking replaced it. The links
// end in "~": an unpacker told to search subfolders (arj x -r) takes every
// file of the archive's name below its directory for the archive too.
// What is not kept aside (no folder, a file system without second links)
// is not put back: the unpack goes on without the guard for it.
class SetFilesGuard {
public:
    explicit SetFilesGuard(const RunnerSession& session)
        : dir_(session.ArchiveDir),
          folder_(platform::JoinPath(dir_, session.ArchiveName + "~" + std::string(set::kNonUpdatedExt)))
    {
        PutBack(); // left by a run that died while unpacking
        if (!platform::MakeFolder(folder_, 0700))
            return;
        for (const platform::DirEntry& entry : platform::FindFiles(dir_, platform::kAllFiles, platform::kAttrAnyFile))
            if (!(entry.attributes & platform::kAttrDirectory) && set::IsLastingSetFile(entry.name))
                KeepAside(entry.name);
    }
    ~SetFilesGuard() { PutBack(); }
    SetFilesGuard(const SetFilesGuard&) = delete;
    SetFilesGuard& operator=(const SetFilesGuard&) = delete;

private:
    static constexpr char kKeptMark = '~';

    // A second link of the set file name in the folder; none is made where
    // the link fails, so nothing of it is put back.
    void KeepAside(const std::string& name)
    {
        const platform::Status kept = platform::LinkFile(platform::JoinPath(dir_, name),
                                                         platform::JoinPath(folder_, name + kKeptMark));
        (void)kept;
    }

    void PutBack()
    {
        for (const platform::DirEntry& entry :
             platform::FindFiles(folder_, platform::kAllFiles, platform::kAttrAnyFile)) {
            std::string name = entry.name;
            if (name.size() > 1 && name.back() == kKeptMark)
                name.pop_back();
            platform::RenameOver(platform::JoinPath(folder_, entry.name), platform::JoinPath(dir_, name));
        }
        // A link that could not be put back keeps the folder for the next run.
        platform::RemoveFolder(folder_);
    }

    std::string dir_;
    std::string folder_;
};

} // namespace

UnpackResult UnpackSet(const RunnerSession& session, const set::RunUnpacker& run)
{
    UnpackResult result;
    SetFilesGuard guard(session);
    const std::string sk2 = ArchiveFileName(session, set::kNonUpdatedExt);
    if (!ArchiveExists(session, set::kNonUpdatedExt) && !NonUpdatedMayBeMissing(session)) {
        result.archive = sk2;
        result.missing = true;
        return result;
    }
    if (ArchiveExists(session, set::kNonUpdatedExt)) {
        result.run = run(session.UnpackerExe, UnpackParamsOf(session, set::kNonUpdatedExt), session.ArchiveDir);
        if (!result.run.Succeeded()) {
            result.archive = sk2;
            return result;
        }
    }
    const Snapshot nonUpdated = TakeSnapshot(session.ArchiveDir);
    if (ArchiveExists(session, set::kUpdatedExt)) {
        result.run = run(session.UnpackerExe, UnpackParamsOf(session, set::kUpdatedExt), session.ArchiveDir);
        if (!result.run.Succeeded()) {
            result.archive = ArchiveFileName(session, set::kUpdatedExt);
            return result;
        }
    }
    Snapshot all = TakeSnapshot(session.ArchiveDir);
    // A file that the second archive brought again is no longer the first's.
    MarkUnchanged(all, nonUpdated);
    result.record.unpacked = std::move(all);
    result.ok = true;
    return result;
}

} // namespace runner
