/*
 * Looks up face captions in the shared table and registers the message-box picture captions for
 * both resolutions once per process.
 */
#include "buttons/face_captions.h"

#include "buttons/face_texts.h"

namespace guzikbox {

std::optional<ui::AccessibleText> LibraryFaceCaption(std::uint16_t id, int base)
{
    for (const FaceText& face : kFaceTexts)
        if (face.id == id) {
            // Id 2 gives "Cancel" described as "Anuluj" at base 2000, but "Anuluj" without a
            // description at 1000.
            const std::string caption = base == 1000 ? face.high : face.low;
            // A description that repeats the caption says nothing more.
            const std::string description = caption == face.description ? "" : face.description;
            return ui::AccessibleText{caption, description};
        }
    return std::nullopt;
}

void RegisterPictureCaptions()
{
    static const bool registered = [] {
        const char* const names[] = {"Stop", "Pytanie", "Uwaga", "Informacja"};
        // Each name serves both resolutions: i = 2 registers "Uwaga" for 1903 and 2903.
        for (int i = 0; i < 4; ++i)
            for (int base : {1900, 2900})
                ui::RegisterBitmapCaption(":/guzikbox/", base + 1 + i, {names[i], ""});
        return true;
    }();
    (void)registered;
}

// Loading the library registers them.
static const bool g_pictureCaptions = (RegisterPictureCaptions(), true);

} // namespace guzikbox
