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
    platform::DeleteFolderEntries(
        dir, [&keep](const std::string& name) { return platform::IsLastingSetFile(name) || name == keep; },
        StopOnFileError);
}

} // namespace runner
