// libFuzzer target: any bytes as the archive that pkzip -u brings up to
// date. It is opened and its entries read by the names pkunzip gives them; the
// earlier copies of a name go and the archive is written again, which then
// holds every name once, at the copy that was kept.
#include "fuzz_check.h"
#include "packers/common/dos_names.h"
#include "packers/common/entry_meta.h"
#include "packers/pkzip/existing_archive.h"
#include "packers/pkzip/pkzip_options.h"

#include <zip.h>

#include <cstdint>
#include <fstream>
#include <set>
#include <string>

namespace {
constexpr packers::DosCodePage kCodePage = packers::DosCodePage::Cp852;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string file = FuzzScratchFile("a.zip");
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);

    pkzip::OpenFailure failure;
    zip_t* za = pkzip::OpenExistingArchive(file, failure);
    if (!za) {
        FUZZ_CHECK(failure.exitCode == pkzip::kBadArchive || failure.exitCode == pkzip::kCannotOpen);
        FUZZ_CHECK(failure.message.find(file) != std::string::npos);
        return 0;
    }
    const pkzip::StoredEntries entries = pkzip::ReadStoredEntries(za, kCodePage);
    const auto count = static_cast<zip_uint64_t>(zip_get_num_entries(za, 0));
    std::size_t named = 0;
    for (zip_uint64_t i = 0; i < count; ++i)
        named += zip_get_name(za, i, ZIP_FL_ENC_RAW) != nullptr;

    // Each name at one entry of that name; a file of the archived time is
    // not newer than it, one 2 s later is.
    std::set<zip_uint64_t> kept;
    for (const auto& [name, index] : entries.byName) {
        FUZZ_CHECK(index >= 0 && zip_uint64_t(index) < count);
        FUZZ_CHECK(name == packers::UnpackedName(za, zip_uint64_t(index), kCodePage));
        kept.insert(zip_uint64_t(index));
        const packers::EntryMeta meta = packers::ReadEntryMeta(za, zip_uint64_t(index));
        FUZZ_CHECK(meta.timeResolution == 1 || meta.timeResolution == 2);
        FUZZ_CHECK(!packers::NewerThanArchived(meta.mtime, meta));
        FUZZ_CHECK(packers::NewerThanArchived(meta.mtime + 2, meta));
    }
    FUZZ_CHECK(kept.size() == entries.byName.size());
    // The other entries are earlier copies of a kept name, each once, in archive order.
    FUZZ_CHECK(kept.size() + entries.earlier.size() == named);
    for (std::size_t k = 0; k < entries.earlier.size(); ++k) {
        const zip_uint64_t index = entries.earlier[k];
        FUZZ_CHECK(index < count && !kept.count(index));
        FUZZ_CHECK(k == 0 || entries.earlier[k - 1] < index);
        const auto later = entries.byName.find(packers::UnpackedName(za, index, kCodePage));
        FUZZ_CHECK(later != entries.byName.end() && zip_uint64_t(later->second) > index);
    }

    for (zip_uint64_t index : entries.earlier)
        FUZZ_CHECK(zip_delete(za, index) == 0);
    if (zip_close(za) != 0) {
        zip_discard(za);
        return 0;
    }
    if (entries.byName.empty())
        return 0; // libzip writes no empty archive
    zip_t* again = zip_open(file.c_str(), ZIP_RDONLY, nullptr);
    FUZZ_CHECK(again);
    const pkzip::StoredEntries after = pkzip::ReadStoredEntries(again, kCodePage);
    FUZZ_CHECK(after.earlier.empty());
    FUZZ_CHECK(after.byName.size() == entries.byName.size());
    for (const auto& [name, index] : entries.byName)
        FUZZ_CHECK(after.byName.count(name) == 1);
    zip_discard(again);
    return 0;
}
