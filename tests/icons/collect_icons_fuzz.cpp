// libFuzzer target: any bytes as an NE file.
#include "builder/icons/icon_reader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Input that the image refuses to hold ends the run without a failure.
    builder::FileImage image;
    if (!image.Append(data, size))
        return 0;
    for (bool takeAll : {false, true}) {
        builder::IconTable icons;
        builder::CollectIconsFromImage(image, takeAll, icons);
        // Without takeAll at most one icon may come back, even from a file with many.
        if (icons.size() > builder::kMaxIcons || (!takeAll && icons.size() > 1))
            std::abort();
        // Bytes 8 and 9 of an entry hold its image size, low byte first.
        for (const builder::IconRecord& icon : icons)
            if ((icon.entry[8] | icon.entry[9] << 8) != builder::kIconImageSize)
                std::abort();
    }
    return 0;
}
