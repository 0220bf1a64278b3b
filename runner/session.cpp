#include "runner/session.h"

namespace runner {

std::string OpenTitle(const RunnerSession& session)
{
    return kTitlePrefix + session.ArchiveName;
}

std::string WorkingTitle(const RunnerSession& session)
{
    return OpenTitle(session) + kWorkingSuffix;
}

} // namespace runner
