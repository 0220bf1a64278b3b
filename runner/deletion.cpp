#include "runner/deletion.h"

#include "platform/conventions.h"
#include "platform/deletion.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "platform/set_files.h"

namespace runner {

namespace {

void StopOnFileError(const std::string&, platform::DeletionStep step, int error)
{
    if (step == platform::DeletionStep::EraseFile)
        platform::FatalIoError(platform::IoErrorNumber(error));
}

} // namespace

void DeleteUnpackedFiles(const std::string& dir, const std::string& keep)
{
    for (const platform::DirEntry& entry :
         platform::FindFiles(dir, platform::kAllFiles, platform::kAttrAnyFile)) {
        if (!platform::IsLastingSetFile(entry.name) && entry.name != keep)
            platform::DeleteEntry(platform::JoinPath(dir, entry.name), StopOnFileError);
    }
}

} // namespace runner
