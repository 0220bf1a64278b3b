#include "builder/icons/icon_reader.h"

#include "buttons/guzikbox.h"
#include "platform/messagebox.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace builder {

namespace {

constexpr const char* kErrorCaption = "Sakwator - Błąd !";

void ShowReadError(const std::string& text)
{
    MESSAGEBOX(nullptr, text.c_str(), kErrorCaption, platform::MB_OK | platform::MB_ICONSTOP);
}

enum class ReadResult { Read, CannotRead, TooLarge };

ReadResult ReadFileImage(int fd, FileImage& image)
{
    struct stat st {};
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode))
        return ReadResult::CannotRead;
    if (static_cast<std::uint64_t>(st.st_size) > FileImage::kMaxLength)
        return ReadResult::TooLarge;
    std::uint8_t block[FileImage::kBlockSize];
    for (;;) {
        ssize_t got = read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return ReadResult::CannotRead;
        if (got == 0)
            return ReadResult::Read;
        // A file that grew while it was read is still held to the limit.
        if (!image.Append(block, static_cast<std::size_t>(got)))
            return ReadResult::TooLarge;
    }
}

} // namespace

void CollectIcons(const std::string& file, bool takeAll)
{
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    FileImage image;
    const ReadResult result = fd < 0 ? ReadResult::CannotRead : ReadFileImage(fd, image);
    if (fd >= 0)
        close(fd);
    switch (result) {
    case ReadResult::CannotRead:
        ShowReadError("Nie mogę odczytać pliku: \r\n" + file);
        return;
    case ReadResult::TooLarge:
        ShowReadError("Plik jest zbyt duży - nie mogę go odczytać");
        return;
    case ReadResult::Read:
        CollectIconsFromImage(image, takeAll, CollectedIcons());
        return;
    }
}

} // namespace builder
