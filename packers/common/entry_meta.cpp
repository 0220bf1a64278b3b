#include "packers/common/entry_meta.h"

#include <sys/stat.h>

namespace packers {

namespace {

constexpr std::uint32_t kDosReadOnly = 0x01;
constexpr std::uint32_t kDosFolder = 0x10;
constexpr zip_uint8_t kTimestampHasMtime = 0x01;

bool NameIsFolder(const char* name)
{
    std::string_view n = name ? name : "";
    return !n.empty() && n.back() == '/';
}

// The DOS attributes that a Unix mode gives.
std::uint32_t DosAttributesOf(mode_t mode)
{
    std::uint32_t dos = 0;
    if (S_ISDIR(mode))
        dos |= kDosFolder;
    if (!(mode & S_IWUSR))
        dos |= kDosReadOnly;
    return dos;
}

} // namespace

EntryMeta ReadEntryMeta(zip_t* archive, zip_uint64_t index)
{
    EntryMeta meta;
    const bool folderName = NameIsFolder(zip_get_name(archive, index, ZIP_FL_ENC_RAW));
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes);
    const mode_t unixMode = opsys == ZIP_OPSYS_UNIX ? static_cast<mode_t>(attributes >> 16) : 0;
    if (unixMode != 0) {
        if (S_ISLNK(unixMode))
            meta.kind = EntryKind::Link;
        else if (S_ISDIR(unixMode) || folderName)
            meta.kind = EntryKind::Folder;
        meta.permissions = unixMode & 0777;
    } else {
        const bool folder = folderName || (attributes & kDosFolder);
        meta.kind = folder ? EntryKind::Folder : EntryKind::File;
        meta.permissions = folder ? 0755 : 0644;
        if (attributes & kDosReadOnly)
            meta.permissions &= ~mode_t(0222);
    }
    if (meta.kind == EntryKind::Folder)
        meta.permissions |= S_IRWXU;

    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, index, 0, &st) == 0 && (st.valid & ZIP_STAT_MTIME))
        meta.mtime = st.mtime;
    zip_uint16_t length = 0;
    const zip_uint8_t* field =
        zip_file_extra_field_get_by_id(archive, index, kExtraTimestamp, 0, &length, ZIP_FL_CENTRAL);
    if (!field || length < 5)
        field = zip_file_extra_field_get_by_id(archive, index, kExtraTimestamp, 0, &length, ZIP_FL_LOCAL);
    if (field && length >= 5 && (field[0] & kTimestampHasMtime)) {
        const std::uint32_t t = std::uint32_t(field[1]) | std::uint32_t(field[2]) << 8 |
                                std::uint32_t(field[3]) << 16 | std::uint32_t(field[4]) << 24;
        meta.mtime = static_cast<std::time_t>(static_cast<std::int32_t>(t));
        meta.timeResolution = 1;
    }
    return meta;
}

bool WriteEntryMode(zip_t* archive, zip_uint64_t index, mode_t mode)
{
    return zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX,
                                            (static_cast<std::uint32_t>(mode) << 16) | DosAttributesOf(mode)) == 0;
}

bool WriteDosAttributes(zip_t* archive, zip_uint64_t index, mode_t mode)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) != 0)
        return false;
    attributes = (attributes & ~(kDosFolder | kDosReadOnly)) | DosAttributesOf(mode);
    return zip_file_set_external_attributes(archive, index, 0, opsys, attributes) == 0;
}

bool WriteEntryTime(zip_t* archive, zip_uint64_t index, std::time_t mtime)
{
    if (zip_file_set_mtime(archive, index, mtime, 0) != 0)
        return false;
    const auto t = static_cast<std::uint32_t>(mtime);
    const zip_uint8_t field[5] = {kTimestampHasMtime, zip_uint8_t(t), zip_uint8_t(t >> 8), zip_uint8_t(t >> 16),
                                  zip_uint8_t(t >> 24)};
    zip_file_extra_field_delete_by_id(archive, index, kExtraTimestamp, ZIP_EXTRA_FIELD_ALL,
                                      ZIP_FL_LOCAL | ZIP_FL_CENTRAL);
    return zip_file_extra_field_set(archive, index, kExtraTimestamp, ZIP_EXTRA_FIELD_NEW, field, sizeof field,
                                    ZIP_FL_LOCAL | ZIP_FL_CENTRAL) == 0;
}

bool NewerThanArchived(std::time_t fileTime, const EntryMeta& archived)
{
    const std::time_t r = archived.timeResolution;
    std::time_t floored = fileTime - ((fileTime % r) + r) % r;
    return floored > archived.mtime;
}

std::string ZipErrorText(zip_error_t* error)
{
    const char* text = zip_error_strerror(error);
    return text ? text : "nieznany błąd";
}

int ZipSystemError(zip_error_t* error)
{
    return zip_error_system_type(error) == ZIP_ET_SYS ? zip_error_code_system(error) : 0;
}

} // namespace packers
