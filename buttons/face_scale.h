#pragma once
// The size of the faces drawn for screens scaled to 150 % and 200 % (the
// scales and names of ui/images.h): the generator draws them, the button
// shows them, never scaled pixels.
#include <algorithm>
#include <cmath>

namespace guzikbox {

struct FaceSize {
    int width = 0;
    int height = 0;
};

// The border around a face on a scaled screen, in its pixels.
inline int ScaledBorder(double scale)
{
    return std::max(1, static_cast<int>(std::floor(scale)));
}

// A face drawn for a scale fills the button (the plain face and its border,
// scaled and rounded up) within the scaled border.
inline FaceSize ScaledFaceSize(FaceSize face, double scale)
{
    if (scale == 1)
        return face;
    const int border = ScaledBorder(scale);
    return {static_cast<int>(std::ceil((face.width + 2) * scale)) - 2 * border,
            static_cast<int>(std::ceil((face.height + 2) * scale)) - 2 * border};
}

} // namespace guzikbox
