#include "runner/deletion.h"

#include "platform/core/conventions.h"
#include "platform/core/deletion.h"
#include "platform/core/files.h"
#include "platform/qt/messagebox.h"
#include "set/set_files.h"

namespace runner {

bool DeleteUnpackedFiles(const std::string& dir, const std::string& keep, const platform::ShowWork& shown,
                         std::size_t entries)
{
    const auto kept = [&keep](const std::string& name) { return set::IsLastingSetFile(name) || name == keep; };
    // The first file that could not be erased ends the deletion; the report
    // comes from this thread once it is over.
    int error = 0;
    const bool whole = platform::RunCounted(shown, [&](platform::WorkCount& count) {
        if (shown)
            count.SetTotal(entries != 0 ? entries : platform::EntriesToDelete(dir, kept));
        platform::DeleteFolderEntries(
            dir, kept,
            [&](const std::string&, platform::DeletionStep step, int failure) {
                if (step == platform::DeletionStep::EraseFile && error == 0) {
                    error = failure;
                    count.Stop();
                }
            },
            &count);
    });
    if (error != 0)
        platform::FatalIoError(platform::IoErrorNumber(error));
    return whole;
}

} // namespace runner
