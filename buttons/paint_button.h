#pragma once
// Draws a button: its border and its face.
#include <QImage>
#include <QSize>

#include <cstdint>

namespace guzikbox {

// The button's whole client area: a black border when it is the default
// button, white otherwise, and the face at (border, border). The disabled
// look puts the face on grey through the 8 x 8 checkerboard (destination AND
// (pattern OR face), the pattern aligned to the client origin), so that
// every other dark pixel of the face shows. On a scaled screen the client,
// the face and the border are counted in its pixels.
QImage PaintButton(QSize client, const QImage& face, std::uint16_t stateBits, const QImage& checkerboard,
                   int border = 1);

} // namespace guzikbox
