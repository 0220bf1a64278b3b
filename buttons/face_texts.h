#pragma once
// The captions painted on the library's faces, one table for the generator
// that draws them and for what screen readers are told: the high- and the
// low-resolution caption of each id, and a Polish description where the
// caption alone does not say it.
#include <array>
#include <cstdint>

namespace guzikbox {

struct FaceText {
    std::uint16_t id;
    const char* high;
    const char* low;
    const char* description;
};

inline constexpr std::array kFaceTexts{
    FaceText{1, "OK", "OK", ""},
    FaceText{2, "Anuluj", "Cancel", "Anuluj"},
    FaceText{3, "Abort", "Abort", "Przerwij"},
    FaceText{4, "Retry", "Retry", "Ponów próbę"},
    FaceText{5, "Ignore", "Ignore", "Pomiń"},
    FaceText{6, "Tak", "Yes", "Tak"},
    FaceText{7, "Nie", "No", "Nie"},
    FaceText{998, "Pomoc", "Help", "Pomoc"},
    FaceText{999, "", "", ""},
};

// What the fallback face shows.
inline constexpr const char* kNoBitmapCaption = "NO BITMAP";

} // namespace guzikbox
