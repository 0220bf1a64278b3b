#include "runner/repack.h"

#include <sys/stat.h>

#include "platform/conventions.h"
#include "platform/files.h"
#include "platform/text.h"

namespace runner {

PatternFileStandIn::PatternFileStandIn(const RunnerSession& session)
{
    const std::string name = session.ArchiveName + ".sk4";
    const std::string path = platform::JoinPath(session.ArchiveDir, name);
    struct stat st;
    if (lstat(path.c_str(), &st) == 0)
        return;
    if (platform::WriteTextLines(path, {name}))
        path_ = path;
}

PatternFileStandIn::~PatternFileStandIn()
{
    if (!path_.empty())
        platform::EraseFile(path_);
}

} // namespace runner
