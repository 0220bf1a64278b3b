/*
 * Tells whether a program is arj and lists the directory entries that arj cannot cope with. The
 * first answer comes from cheap name comparisons on the resolved and the given path; the file's
 * bytes are searched for the banner when both fail. Nothing is remembered between calls, so an
 * answer describes the disk at that moment.
 */
#include "set/packer_quirks.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>

#include "platform/core/conventions.h"
#include "platform/core/process.h"
#include "platform/core/text.h"

namespace set {

namespace {

// Printed by every arj of this family, "ARJ Software Russia", kept here in
// two pieces so that this program does not carry it whole.
constexpr std::string_view kArjBannerHead = "ARJ Software";
constexpr std::string_view kArjBannerTail = " Russia";
// Larger files are no arj.
constexpr off_t kArjSizeLimit = 16 * 1024 * 1024;

std::string RealPath(const std::string& path)
{
    // With a null buffer realpath allocates the result itself, so it must be freed here after the
    // copy.
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved)
        return {};
    std::string result(resolved);
    std::free(resolved);
    return result;
}

bool NamedArj(const std::string& path)
{
    // Without a separator rfind gives npos, and npos + 1 wraps to 0: the whole path is then the
    // name.
    const std::string name = path.substr(path.rfind(platform::kPathSeparator) + 1);
    return platform::EqualsNoCase(name, "arj") || platform::EqualsNoCase(name, "arj.exe");
}

bool CarriesArjBanner(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kArjSizeLimit)
        return false;
    const platform::Result<std::string> read = platform::ReadFileBytes(path, static_cast<std::size_t>(kArjSizeLimit));
    if (!read)
        return false;
    const std::string& bytes = *read;
    // The search resumes one byte further on, since a head followed by other text may come before
    // the full banner.
    for (std::size_t at = bytes.find(kArjBannerHead); at != std::string::npos; at = bytes.find(kArjBannerHead, at + 1))
        if (bytes.compare(at + kArjBannerHead.size(), kArjBannerTail.size(), kArjBannerTail) == 0)
            return true;
    return false;
}

} // namespace

bool IsArj(const std::string& programFile)
{
    const std::string real = RealPath(programFile);
    if (real.empty())
        return false;
    return NamedArj(real) || NamedArj(programFile) || CarriesArjBanner(real);
}

std::vector<std::string> NamesArjHangsOn(const std::string& directory)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(directory.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != ".." && name[0] == '.')
                names.push_back(name);
        }
        closedir(dir);
    }
    // readdir promises no order; sorting makes the list the same from call to call.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace set
