#pragma once
// The programs' own pictures, from their resources: a picture drawn at build
// time lies there as PICTURE.argb (its pixels as they are held in memory, so
// that nothing needs decoding), others as PICTURE.png.
#include <QImage>
#include <QPixmap>

#include <string>

namespace ui {

// The raw picture stem.argb of the resources; null when there is none or
// it does not hold a whole picture.
QImage LoadRawPicture(const std::string& stem);

// The picture `stem` (a resource path without its extension): stem.argb when
// there is one, else stem.png, read as PNG alone (a reader left to find the
// format loads every image plug-in to ask it first). Null when there is neither.
QPixmap LoadPicture(const std::string& stem);

// Writes image as file.argb and file.png (file without its extension): the
// width and the height as 32-bit numbers, then the rows of premultiplied
// 32-bit ARGB pixels, all in this machine's byte order.
bool SavePicture(const QImage& image, const std::string& file);

} // namespace ui
