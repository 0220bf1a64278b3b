// libFuzzer target: any bytes as a ZIP archive that pkunzip reads: every
// entry's kind, mode and time as the archive keeps them, the refusal of
// names and link targets that lead out, and the entry's data.
#include "fuzz_check.h"
#include "packers/common/dos_names.h"
#include "packers/common/entry_meta.h"
#include "packers/common/patterns.h"
#include "packers/pkunzip/safe_paths.h"

#include <zip.h>

#include <cstdint>
#include <string>
#include <sys/stat.h>

namespace {

// The two limits bound the work for one input: archive entries past the first 64 are not looked
// at, and the data read of all entries together stops at 1 MiB.
constexpr zip_int64_t kMaxEntries = 64;
constexpr std::size_t kMaxData = 1 << 20; // read of all entries together
constexpr std::size_t kMaxLinkTarget = 4096;

// What a link lying at `link` and pointing to `target` reaches, walked name by name.
bool StaysInside(const std::vector<std::string>& link, const std::string& target)
{
    // Depth starts as the number of folders above the link. For a link a/b/l it is 2, so "../../x"
    // walks 1, 0, 1 and stays in, while "../../../x" reaches -1 and fails at once, whatever names
    // follow.
    long depth = static_cast<long>(link.size()) - 1;
    for (const std::string& s : packers::SplitPath(target))
        if ((depth += s == ".." ? -1 : 1) < 0)
            return false;
    return target.empty() || target[0] != '/';
}

// The budget is shared by reference, so what one entry uses is gone for the next. An entry that
// cannot be opened gives an empty string, and a read error keeps the bytes that came before it.
std::string ReadData(zip_t* za, zip_uint64_t index, std::size_t& budget)
{
    std::string data;
    zip_file_t* file = zip_fopen_index(za, index, 0);
    if (!file)
        return data;
    char buffer[4096];
    while (budget > 0) {
        const zip_int64_t n = zip_fread(file, buffer, std::min(sizeof buffer, budget));
        if (n <= 0)
            break;
        data.append(buffer, static_cast<std::size_t>(n));
        budget -= static_cast<std::size_t>(n);
    }
    zip_fclose(file);
    return data;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the bytes with the fuzzer: libzip neither copies nor frees them, so they must
    // outlive the archive.
    zip_source_t* source = zip_source_buffer_create(data, size, 0, &error);
    zip_t* za = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!za) {
        // A failed open leaves the source with the caller. After a successful one the archive owns
        // it, and freeing it here as well would be a double free.
        if (source)
            zip_source_free(source);
        zip_error_fini(&error);
        return 0;
    }
    std::size_t budget = kMaxData;
    const zip_int64_t count = std::min(zip_get_num_entries(za, 0), kMaxEntries);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const packers::EntryMeta meta = packers::ReadEntryMeta(za, index);
        FUZZ_CHECK((meta.permissions & ~mode_t(0777)) == 0);
        FUZZ_CHECK(meta.kind != packers::EntryKind::Folder || (meta.permissions & S_IRWXU) == S_IRWXU);
        FUZZ_CHECK(meta.timeResolution == 1 || meta.timeResolution == 2);
        if (!zip_get_name(za, index, ZIP_FL_ENC_RAW))
            continue;
        const std::string name = packers::UnpackedName(za, index, packers::DosCodePage::Cp852);
        const auto path = pkunzip::SafeEntryPath(name);
        if (path)
            for (const std::string& s : *path)
                FUZZ_CHECK(!s.empty() && s != "." && s != ".." && s.find('/') == std::string::npos);
        // Data is read even when the name was refused, so decompression is exercised for those
        // entries too.
        const std::string content = ReadData(za, index, budget);
        // The check runs one way: a refused target is fine, but one that SafeLinkTarget accepts
        // must also pass the independent walk.
        if (path && !path->empty() && meta.kind == packers::EntryKind::Link && content.size() <= kMaxLinkTarget &&
            pkunzip::SafeLinkTarget(*path, content))
            FUZZ_CHECK(StaysInside(*path, content));
    }
    zip_discard(za);
    zip_error_fini(&error);
    return 0;
}
