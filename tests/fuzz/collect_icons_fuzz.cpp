// libFuzzer target: any bytes as an NE file.
#include "builder/icons/icon_reader.h"
#include "fuzz_check.h"

// Runs the icon reader on the input twice, with takeAll off and on, and checks the table's length
// and each record's size field.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    builder::FileImage image;
    if (!image.Append(data, size))
        return 0;
    for (bool takeAll : {false, true}) {
        builder::IconTable icons;
        builder::CollectIconsFromImage(image, takeAll, icons);
        FUZZ_CHECK(icons.size() <= builder::kMaxIcons && (takeAll || icons.size() <= 1));
        // The low byte comes first: 0x34, 0x12 reads as 0x1234.
        for (const builder::IconRecord& icon : icons)
            FUZZ_CHECK((icon.entry[8] | icon.entry[9] << 8) == builder::kIconImageSize);
    }
    return 0;
}
