/*
 * Gives words to the pictures on the builder's buttons, since a bitmap has no text that a screen
 * reader could speak. A constant table pairs control ids with a name and a description.
 * RegisterBitmapCaptions passes each row to the dialog layer on its first call.
 */
#include "builder/resources/bitmap_captions.h"

#include "builder/resources/archive_templates.h"
#include "builder/resources/ids.h"
#include "ui/accessibility.h"

namespace builder::resources {

namespace {

struct Caption {
    int id;
    const char* name;        // what the face says or shows
    const char* description; // what the button does
};

// The builder's faces (normal face id + 1000) and its picture.
constexpr Caption kCaptions[] = {
    {ID_BROWSE, "Przeglądaj", "Otwiera archiwum albo wybiera inny katalog do spakowania"},
    {ID_CREATE, "Utwórz", "Tworzy archiwum"},
    {ID_MOVE_RIGHT, "Przenieś w prawo", "Przenosi zaznaczoną pozycję do plików uaktualnianych"},
    {ID_MOVE_LEFT, "Przenieś w lewo", "Przenosi zaznaczoną pozycję do plików nie uaktualnianych"},
    {ID_MOVE_ALL_RIGHT, "Przenieś wszystko w prawo", "Przenosi wszystkie pozycje do plików uaktualnianych"},
    {ID_MOVE_ALL_LEFT, "Przenieś wszystko w lewo", "Przenosi wszystkie pozycje do plików nie uaktualnianych"},
    {208, "Dodaj", "Dodaje wskazany plik do plików uruchamianych"},
    {kWaitStopId, "Przerwij", "Przerywa pracę przed jej końcem"},
    {5101, "Sakwator", ""},
};

} // namespace

void RegisterBitmapCaptions()
{
    static const bool registered = [] {
        // The table holds control ids, while captions are registered by bitmap number:
        // ID_MOVE_RIGHT, 304, becomes 1304, and the picture 5101 becomes 6101.
        for (const Caption& caption : kCaptions)
            ui::RegisterBitmapCaption(":/", caption.id + 1000, {caption.name, caption.description});
        return true;
    }();
    (void)registered;
}

} // namespace builder::resources
