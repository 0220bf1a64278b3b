/*
 * Reads a whole file into memory and passes it to the icon reader, which works on the shared
 * CollectedIcons table. A file that cannot be read or is over the limit gets a message instead,
 * and the table stays as it was.
 */
#include "builder/icons/icon_reader.h"

#include "buttons/guzikbox.h"
#include "platform/core/files.h"
#include "platform/qt/messagebox.h"

#include <cerrno>

namespace builder {

namespace {

constexpr const char* kErrorCaption = "Sakwator - Błąd !";

void ShowReadError(const std::string& text)
{
    MESSAGEBOX(nullptr, text.c_str(), kErrorCaption, platform::MB_OK | platform::MB_ICONSTOP);
}

enum class ReadResult { Read, CannotRead, TooLarge };

// A file that grows while it is read is still held to the limit.
ReadResult ReadFileImage(const std::string& file, FileImage& image)
{
    const platform::Result<std::string> bytes = platform::ReadFileBytes(file, FileImage::kMaxLength);
    // EFBIG is kept apart from the other errors because it has its own message.
    if (!bytes)
        return bytes.Error().code == EFBIG ? ReadResult::TooLarge : ReadResult::CannotRead;
    image.Append(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
    return ReadResult::Read;
}

} // namespace

void CollectIcons(const std::string& file, bool takeAll)
{
    FileImage image;
    const ReadResult result = ReadFileImage(file, image);
    switch (result) {
    case ReadResult::CannotRead: ShowReadError("Nie mogę odczytać pliku: \r\n" + file); return;
    case ReadResult::TooLarge: ShowReadError("Plik jest zbyt duży - nie mogę go odczytać"); return;
    // The table is not cleared here: AddProgramIcon collects from two files in a row, and the
    // second must not drop the first one's icons.
    case ReadResult::Read: CollectIconsFromImage(image, takeAll, CollectedIcons()); return;
    }
}

} // namespace builder
