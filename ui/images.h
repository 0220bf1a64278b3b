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

// Pictures drawn for screens scaled to 150 % and 200 % lie beside the
// plain one as stem@1.5x and stem@2x; 1 is the plain picture.
inline constexpr double kPictureScales[] = {1.0, 1.5, 2.0};

// What a picture's name carries for a scale: "" for 1, "@1.5x", "@2x".
std::string ScaleSuffix(double scale);

// The scale of pictures that suits a screen's: the same, else the next
// larger one (else the largest).
double PictureScaleFor(double screenScale);

// The picture `stem` drawn for the scale that suits screenScale, with that
// scale as its device pixel ratio; null when there is no such picture.
QPixmap LoadPictureForScale(const std::string& stem, double screenScale);

// Writes image as file.argb and file.png (file without its extension): the
// width and the height as 32-bit numbers, then the rows of premultiplied
// 32-bit ARGB pixels, all in this machine's byte order.
bool SavePicture(const QImage& image, const std::string& file);

} // namespace ui
