/*
 * Turns screen metrics and a control id into bitmap numbers, then picks the first source that has
 * the wanted bitmap.
 */
#include "buttons/faces.h"

#include <climits>

namespace guzikbox {

int FaceBase(int screenLines, int screenColours)
{
    if (screenLines < 480)
        return 2000;
    return screenColours < 16 ? 2000 : 1000;
}

int ColoursForDepth(int depth)
{
    if (depth <= 0)
        return 0;
    // Shifting by 31 would not fit a 32-bit int, so the count is capped.
    if (depth >= 31)
        return INT_MAX;
    return 1 << depth;
}

FaceNumbers FaceNumbersFor(std::uint16_t id, int base)
{
    const auto n = static_cast<std::uint16_t>(id + base);
    // Id 1 at base 1000 gives 1001, 3001 and 5001.
    return {n, static_cast<std::uint16_t>(n + 2000), static_cast<std::uint16_t>(n + 4000)};
}

static bool Finds(const std::function<bool(std::uint16_t)>& lookup, std::uint16_t n)
{
    // Calling an empty std::function throws, hence the test first.
    return lookup && lookup(n);
}

FaceChoice ChooseFace(std::uint16_t face, std::uint16_t id, const FaceLookup& lookup)
{
    if (Finds(lookup.inLibrary, face))
        return {FaceSource::Library, face};
    if (lookup.insideEditor ? Finds(lookup.inEditor, face) : Finds(lookup.inApplication, face))
        return {lookup.insideEditor ? FaceSource::Editor : FaceSource::Application, face};
    // Pressed face 3001 of id 1 falls back to 3000.
    const std::uint16_t fallback = FallbackFace(face, id);
    if (Finds(lookup.inLibrary, fallback))
        return {FaceSource::LibraryFallback, fallback};
    return {FaceSource::None, 0};
}

} // namespace guzikbox
