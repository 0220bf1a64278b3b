#include "runner/deletion.h"

#include <cerrno>

#include "platform/conventions.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "platform/text.h"
#include "runner/paths.h"

namespace runner {

namespace {

constexpr std::size_t kExtensionLimit = 10;
constexpr unsigned kClearedAttributes =
    platform::kAttrReadOnly | platform::kAttrHidden | platform::kAttrSystem;

void EraseOrStop(const std::string& path)
{
    if (!platform::EraseFile(path))
        platform::FatalIoError(platform::IoErrorNumber(errno));
}

void DeleteEntry(const std::string& path, unsigned attributes)
{
    if (platform::IsSymbolicLink(path)) {
        EraseOrStop(path);
    } else if (attributes & platform::kAttrDirectory) {
        DeleteSubtree(path);
    } else {
        platform::SetFileAttributes(path, attributes & ~kClearedAttributes);
        EraseOrStop(path);
    }
}

} // namespace

bool IsArchiveSetFile(const std::string& name)
{
    std::string ext = platform::ToLowerAscii(
        platform::CutToChars(std::string_view(name).substr(ExtensionStart(name)), kExtensionLimit));
    return ext == ".sk0" || ext == ".sk1" || ext == ".sk2" || ext == ".sk3";
}

void DeleteUnpackedFiles(const std::string& dir)
{
    for (const platform::DirEntry& entry :
         platform::FindFiles(dir, platform::kAllFiles, platform::kAttrAnyFile)) {
        if (!IsArchiveSetFile(entry.name))
            DeleteEntry(platform::JoinPath(dir, entry.name), entry.attributes);
    }
}

void DeleteSubtree(const std::string& dir)
{
    // Its entries can go only when the folder may be written.
    int attributes = platform::GetFileAttributes(dir);
    if (attributes >= 0 && (attributes & platform::kAttrReadOnly))
        platform::SetFileAttributes(dir, static_cast<unsigned>(attributes) & ~platform::kAttrReadOnly);
    for (const platform::DirEntry& entry :
         platform::FindFiles(dir, platform::kAllFiles, platform::kAttrAnyFile))
        DeleteEntry(platform::JoinPath(dir, entry.name), entry.attributes);
    platform::RemoveFolder(dir);
}

} // namespace runner
