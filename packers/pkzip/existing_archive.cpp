/*
 * Opens the archive to be updated and indexes its entries by name. A failed open becomes an exit
 * status and a message; a good one gives a handle that the caller must close or discard.
 */
#include "packers/pkzip/existing_archive.h"

#include "packers/common/entry_meta.h"
#include "packers/pkzip/pkzip_options.h"

#include <algorithm>

namespace pkzip {

zip_t* OpenExistingArchive(const std::string& path, OpenFailure& failure)
{
    int zerr = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE, &zerr);
    if (za)
        return za;
    zip_error_t error;
    zip_error_init_with_code(&error, zerr);
    const bool notZip = zerr == ZIP_ER_NOZIP || zerr == ZIP_ER_INCONS;
    failure.exitCode = notZip ? kBadArchive : kCannotOpen;
    failure.message = (notZip ? path + " nie jest archiwum ZIP"
                              : "nie mogę otworzyć archiwum " + path + ": " + packers::ZipErrorText(&error)) +
                      "; nic nie zostało zmienione";
    zip_error_fini(&error);
    return nullptr;
}

StoredEntries ReadStoredEntries(zip_t* archive, packers::DosCodePage codePage)
{
    StoredEntries entries;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        if (!zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_RAW))
            continue;
        const std::string name = packers::UnpackedName(archive, zip_uint64_t(i), codePage);
        const auto [known, added] = entries.byName.emplace(name, i);
        if (!added) {
            // The later entry takes over the name and the index it held goes to the earlier
            // copies.
            entries.earlier.push_back(zip_uint64_t(known->second));
            known->second = i;
        }
    }
    // Copies are found in the order they are replaced: names A, B, B, A give 1, 0, which sorting
    // turns into 0, 1.
    std::sort(entries.earlier.begin(), entries.earlier.end());
    return entries;
}

} // namespace pkzip
