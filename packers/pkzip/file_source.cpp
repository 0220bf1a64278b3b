/*
 * Wraps libzip's file source in a function source that forwards the commands needed for reading
 * and leaves out the one for attributes. The wrapper owns the inner source and frees it when it is
 * freed itself.
 */
#include "packers/pkzip/file_source.h"

namespace pkzip {

namespace {

// Passes every command on to the file source, but for the file's attributes,
// which it does not offer.
zip_int64_t PassOn(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* file = static_cast<zip_source_t*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN: return zip_source_open(file) == 0 ? 0 : -1;
    case ZIP_SOURCE_READ: return zip_source_read(file, data, length);
    case ZIP_SOURCE_CLOSE: return zip_source_close(file) == 0 ? 0 : -1;
    case ZIP_SOURCE_STAT:
        if (length < sizeof(zip_stat_t) || zip_source_stat(file, static_cast<zip_stat_t*>(data)) != 0)
            return -1;
        return sizeof(zip_stat_t);
    case ZIP_SOURCE_ERROR: return zip_error_to_data(zip_source_error(file), data, length);
    case ZIP_SOURCE_FREE: zip_source_free(file); return 0;
    // The list must match the cases above; a command missing here is one that libzip takes as not
    // offered.
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default: return -1;
    }
}

} // namespace

zip_source_t* FileSourceWithoutAttributes(zip_t* archive, const std::string& path)
{
    zip_source_t* file = zip_source_file(archive, path.c_str(), 0, -1);
    if (!file)
        return nullptr;
    zip_source_t* source = zip_source_function(archive, PassOn, file);
    // Without a wrapper no ZIP_SOURCE_FREE will ever come, so the inner source has to be freed
    // here.
    if (!source)
        zip_source_free(file);
    return source;
}

} // namespace pkzip
