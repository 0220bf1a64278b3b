/*
 * Translates entry permissions, kind and time between ZIP records and Unix values, and turns
 * libzip and system errors into Polish messages. Reading prefers Unix modes and extended
 * timestamps, and falls back on DOS attributes and the entry's ordinary time. The writers store
 * modes and times in the layout that ReadEntryMeta reads back.
 */
#include "packers/common/entry_meta.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace packers {

namespace {

constexpr std::uint32_t kDosReadOnly = 0x01;
constexpr std::uint32_t kDosFolder = 0x10;
constexpr zip_uint8_t kTimestampHasMtime = 0x01;

// A null name, as libzip gives for a failed lookup, counts as no folder.
bool NameIsFolder(const char* name)
{
    std::string_view n = name ? name : "";
    return !n.empty() && n.back() == '/';
}

// The DOS attributes that a Unix mode gives.
std::uint32_t DosAttributesOf(mode_t mode)
{
    std::uint32_t dos = 0;
    // Just the owner's write bit decides read-only: 0444 gives 0x01, while 0644 gives 0.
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
    // These zeros also serve when the attributes cannot be read: the entry then takes the DOS
    // branch, and its name alone decides between folder 0755 and file 0644.
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes);
    // Unix keeps the mode in the upper 16 bits. A Unix entry with no mode there is handled by its
    // DOS attributes instead.
    const mode_t unixMode = opsys == ZIP_OPSYS_UNIX ? static_cast<mode_t>(attributes >> 16) : 0;
    if (unixMode != 0) {
        if (S_ISLNK(unixMode))
            meta.kind = EntryKind::Link;
        else if (S_ISDIR(unixMode) || folderName)
            meta.kind = EntryKind::Folder;
        // The mask drops the set-user, set-group and sticky bits: 04755 becomes 0755.
        meta.permissions = unixMode & 0777;
    } else {
        const bool folder = folderName || (attributes & kDosFolder);
        meta.kind = folder ? EntryKind::Folder : EntryKind::File;
        meta.permissions = folder ? 0755 : 0644;
        if (attributes & kDosReadOnly)
            meta.permissions &= ~mode_t(0222);
    }
    // The owner needs write and search permission to create files inside a folder, so 0555 becomes
    // 0755.
    if (meta.kind == EntryKind::Folder)
        meta.permissions |= S_IRWXU;

    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, index, 0, &st) == 0 && (st.valid & ZIP_STAT_MTIME))
        meta.mtime = st.mtime;
    zip_uint16_t length = 0;
    const zip_uint8_t* field = zip_file_extra_field_get_by_id(archive, index, kExtraTimestamp, 0, &length,
                                                              ZIP_FL_CENTRAL);
    // The central copy is preferred; the local one is looked up when that is missing or shorter
    // than the flag byte plus four time bytes.
    if (!field || length < 5)
        field = zip_file_extra_field_get_by_id(archive, index, kExtraTimestamp, 0, &length, ZIP_FL_LOCAL);
    if (field && length >= 5 && (field[0] & kTimestampHasMtime)) {
        const std::uint32_t t = std::uint32_t(field[1]) | std::uint32_t(field[2]) << 8 | std::uint32_t(field[3]) << 16 |
                                std::uint32_t(field[4]) << 24;
        // The stored value is signed: 0xFFFFFFFF must become -1, one second before 1970, and not a
        // date in 2106.
        meta.mtime = static_cast<std::time_t>(static_cast<std::int32_t>(t));
        meta.timeResolution = 1;
    }
    return meta;
}

// The mode fills the upper half and the DOS attributes the lower: 0100444 is 0x8124, which is
// stored as 0x81240001.
bool WriteEntryMode(zip_t* archive, zip_uint64_t index, mode_t mode)
{
    return zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX,
                                            (static_cast<std::uint32_t>(mode) << 16) | DosAttributesOf(mode)) == 0;
}

// Keeps the recorded system and the other attribute bits, and replaces just the folder and
// read-only bits. UnpackedName chooses how to read a name by that system, so changing it here
// could change the unpacked name.
bool WriteDosAttributes(zip_t* archive, zip_uint64_t index, mode_t mode)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) != 0)
        return false;
    attributes = (attributes & ~(kDosFolder | kDosReadOnly)) | DosAttributesOf(mode);
    return zip_file_set_external_attributes(archive, index, 0, opsys, attributes) == 0;
}

// Sets the ordinary time first, then an extended timestamp with whole seconds. If the second step
// fails the result is false, but the ordinary time has already been changed.
bool WriteEntryTime(zip_t* archive, zip_uint64_t index, std::time_t mtime)
{
    if (zip_file_set_mtime(archive, index, mtime, 0) != 0)
        return false;
    // The low 32 bits are stored, lowest byte first, matching the signed reading in ReadEntryMeta;
    // times outside that range do not survive.
    const auto t = static_cast<std::uint32_t>(mtime);
    const zip_uint8_t field[5] = {kTimestampHasMtime, zip_uint8_t(t), zip_uint8_t(t >> 8), zip_uint8_t(t >> 16),
                                  zip_uint8_t(t >> 24)};
    // Old timestamps go from both headers before the new one is added, as ZIP_EXTRA_FIELD_NEW
    // appends and would leave the old value beside it.
    zip_file_extra_field_delete_by_id(archive, index, kExtraTimestamp, ZIP_EXTRA_FIELD_ALL,
                                      ZIP_FL_LOCAL | ZIP_FL_CENTRAL);
    return zip_file_extra_field_set(archive, index, kExtraTimestamp, ZIP_EXTRA_FIELD_NEW, field, sizeof field,
                                    ZIP_FL_LOCAL | ZIP_FL_CENTRAL) == 0;
}

// Rounds the file's time down to the archive's resolution, so that lost precision does not make a
// file look newer. With resolution 2, file time 101 becomes 100 and is not newer than an archived
// 100. The resolution must not be 0.
bool NewerThanArchived(std::time_t fileTime, const EntryMeta& archived)
{
    const std::time_t r = archived.timeResolution;
    // Adding r makes the remainder non-negative for times before 1970: -3 with r = 2 has remainder
    // 1 and gives -4, not -2.
    std::time_t floored = fileTime - ((fileTime % r) + r) % r;
    return floored > archived.mtime;
}

std::string SystemErrorText(int errnoValue)
{
    switch (errnoValue) {
    case ENOENT: return "nie ma takiego pliku ani katalogu";
    case EACCES:
    case EPERM: return "brak uprawnień";
    case ENOSPC: return "brak miejsca na dysku";
    case EDQUOT: return "wyczerpany przydział miejsca na dysku";
    case EROFS: return "system plików tylko do odczytu";
    case ENOTDIR: return "to nie jest katalog";
    case EISDIR: return "to jest katalog";
    case EEXIST: return "plik już istnieje";
    case EFBIG: return "plik jest za duży";
    case ENAMETOOLONG: return "za długa nazwa";
    case ELOOP: return "za dużo dowiązań po drodze";
    case EOPNOTSUPP: return "tu nieobsługiwane";
    case EIO: return "błąd wejścia-wyjścia";
    case ENOMEM: return "brak pamięci";
    case EMFILE:
    case ENFILE: return "za dużo otwartych plików";
    default: return std::strerror(errnoValue);
    }
}

// A listed code gets a Polish text, followed by the system's reason if there is one. Other codes
// return libzip's own text unchanged.
std::string ZipErrorText(zip_error_t* error)
{
    const char* text = nullptr;
    switch (zip_error_code_zip(error)) {
    case ZIP_ER_NOZIP: text = "to nie jest archiwum ZIP"; break;
    case ZIP_ER_INCONS: text = "archiwum jest niespójne"; break;
    case ZIP_ER_CRC: text = "zła suma kontrolna CRC"; break;
    case ZIP_ER_NOPASSWD: text = "brak hasła"; break;
    case ZIP_ER_WRONGPASSWD: text = "złe hasło"; break;
    case ZIP_ER_TMPOPEN: text = "nie mogę utworzyć pliku tymczasowego"; break;
    case ZIP_ER_OPEN: text = "nie mogę otworzyć pliku"; break;
    case ZIP_ER_READ: text = "błąd odczytu"; break;
    case ZIP_ER_WRITE: text = "błąd zapisu"; break;
    case ZIP_ER_RENAME: text = "nie mogę zmienić nazwy pliku tymczasowego"; break;
    case ZIP_ER_CLOSE: text = "błąd przy zamykaniu pliku"; break;
    case ZIP_ER_SEEK: text = "błąd przesuwania w pliku"; break;
    case ZIP_ER_MEMORY: text = "brak pamięci"; break;
    case ZIP_ER_NOENT: text = "nie ma takiego pliku"; break;
    case ZIP_ER_EXISTS: text = "plik już istnieje"; break;
    case ZIP_ER_COMPNOTSUPP: text = "nieobsługiwana metoda kompresji"; break;
    case ZIP_ER_ENCRNOTSUPP: text = "nieobsługiwana metoda szyfrowania"; break;
    case ZIP_ER_ZLIB: text = "uszkodzone skompresowane dane"; break;
    case ZIP_ER_RDONLY: text = "archiwum tylko do odczytu"; break;
    case ZIP_ER_OPNOTSUPP: text = "działanie nieobsługiwane"; break;
    default: break;
    }
    if (!text) {
        text = zip_error_strerror(error);
        return text ? text : "nieznany błąd";
    }
    const int system = ZipSystemError(error);
    return system ? std::string(text) + ": " + SystemErrorText(system) : std::string(text);
}

// The error belongs to the archive, so ask for the text before the archive is closed or discarded.
std::string ZipErrorText(zip_t* archive)
{
    return ZipErrorText(zip_get_error(archive));
}

// The type is checked because libzip's second code can also be a zlib code, which must not be read
// as an errno value. 0 means no system error.
int ZipSystemError(zip_error_t* error)
{
    return zip_error_system_type(error) == ZIP_ET_SYS ? zip_error_code_system(error) : 0;
}

} // namespace packers
