/*
 * Splits PATH at its colons and tries the folders in that order, so that a program in an earlier
 * folder wins over one of the same name in a later folder.
 */
#include "platform/core/executables.h"

#include "platform/core/conventions.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool IsExecutableFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string FindOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    // With a trailing colon start equals the size: the last piece is then empty and skipped, like
    // the middle one of "/a::/b".
    while (start <= dirs.size()) {
        std::size_t colon = dirs.find(':', start);
        std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!dir.empty() && IsExecutableFile(JoinPath(dir, name)))
            return JoinPath(dir, name);
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }
    return {};
}

} // namespace platform
