/*
 * Paints a button into a new image. The border and an enabled face go through QPainter, while a
 * disabled face is combined pixel by pixel once the painter has finished.
 */
#include "buttons/paint_button.h"

#include "buttons/button_core.h"

#include <QPainter>

namespace guzikbox {

static void DrawBorder(QPainter& p, QSize client, bool isDefault, int border)
{
    const QColor colour = isDefault ? Qt::black : Qt::white;
    const int w = client.width(), h = client.height();
    p.fillRect(0, 0, w, border, colour);
    p.fillRect(0, 0, border, h, colour);
    p.fillRect(0, h - border, w, border, colour);
    p.fillRect(w - border, 0, border, h, colour);
}

// Both coordinates are shifted by the border and clipped to the target, as setPixel must not get a
// position outside the image.
static void DrawDisabledFace(QImage& target, const QImage& face, const QImage& checkerboard, int border)
{
    const QRgb grey = qRgb(192, 192, 192);
    for (int y = 0; y < face.height(); ++y) {
        const int ty = y + border;
        if (ty >= target.height())
            break;
        for (int x = 0; x < face.width(); ++x) {
            const int tx = x + border;
            if (tx >= target.width())
                break;
            // A white pattern pixel gives plain grey whatever the face holds; a black one lets the
            // face through, so black stays black and white turns grey. With no checkerboard the
            // whole face becomes grey.
            const QRgb pattern = checkerboard.isNull()
                                     ? qRgb(255, 255, 255)
                                     : checkerboard.pixel(tx % checkerboard.width(), ty % checkerboard.height());
            const QRgb source = face.pixel(x, y);
            target.setPixel(tx, ty, 0xFF000000u | (grey & (pattern | source)));
        }
    }
}

QImage PaintButton(QSize client, const QImage& face, std::uint16_t stateBits, const QImage& checkerboard, int border)
{
    QImage image(client, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The block ends the painter before DrawDisabledFace writes to the same image.
        QPainter p(&image);
        DrawBorder(p, client, stateBits & kStateDefault, border);
        if (!(stateBits & kStateDisabled))
            p.drawImage(border, border, face);
    }
    if (stateBits & kStateDisabled)
        DrawDisabledFace(image, face.convertToFormat(QImage::Format_RGB32),
                         checkerboard.convertToFormat(QImage::Format_RGB32), border);
    return image;
}

} // namespace guzikbox
