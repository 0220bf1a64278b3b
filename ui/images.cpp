/*
 * Loads pictures from the program's resources and writes them out as files. LoadPictureForScale()
 * chooses the scale and the name, then LoadPicture() tries the raw form before the PNG; a failed
 * load comes back as a null picture. SavePicture() writes the layout that RawPicture() checks and
 * reads, so the two must change together.
 */
#include "ui/images.h"

#include "ui/qt_text.h"

#include <QFile>
#include <QImageReader>
#include <QResource>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace ui {

namespace {

constexpr QImage::Format kRawFormat = QImage::Format_ARGB32_Premultiplied;
constexpr qsizetype kRawHeader = 2 * sizeof(std::uint32_t);

// The pixels of a raw picture; null when the resource holds none.
QImage RawPicture(const QResource& resource)
{
    // data() of a compressed resource would give the packed bytes, so only uncompressed ones can
    // be read in place.
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression ||
        resource.size() < kRawHeader)
        return {};
    std::uint32_t size[2];
    std::memcpy(size, resource.data(), sizeof size);
    const qsizetype pixels = static_cast<qsizetype>(size[0]) * size[1];
    // The size must match exactly, so a cut-off or overlong resource is refused: 2 by 3 pixels
    // need 8 + 6 * 4 = 32 bytes.
    if (size[0] == 0 || size[1] == 0 || pixels > (resource.size() - kRawHeader) / 4 ||
        resource.size() != kRawHeader + pixels * 4)
        return {};
    // Copied row by row: the resource's bytes need not be aligned as pixels are.
    QImage image(static_cast<int>(size[0]), static_cast<int>(size[1]), kRawFormat);
    const uchar* row = resource.data() + kRawHeader;
    for (int y = 0; y < image.height(); ++y, row += image.width() * 4)
        std::memcpy(image.scanLine(y), row, static_cast<std::size_t>(image.width()) * 4);
    return image;
}

QPixmap LoadPng(const std::string& path)
{
    QFile file(Q(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&file, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

} // namespace

QImage LoadRawPicture(const std::string& stem)
{
    return RawPicture(QResource(Q(stem + ".argb")));
}

QPixmap LoadPicture(const std::string& stem)
{
    const QImage raw = LoadRawPicture(stem);
    if (!raw.isNull())
        return QPixmap::fromImage(raw);
    return LoadPng(stem + ".png");
}

std::string ScaleSuffix(double scale)
{
    // Rounding to tenths keeps floating-point noise out of the name: 1.5 gives 15 and "@1.5x", 2.0
    // gives 20 and "@2x".
    const long tenths = std::lround(scale * 10);
    if (tenths == 10)
        return "";
    std::string number = std::to_string(tenths / 10);
    if (tenths % 10 != 0)
        number += "." + std::to_string(tenths % 10);
    return "@" + number + "x";
}

double PictureScaleFor(double screenScale)
{
    // Relies on kPictureScales being in ascending order. A screen at 1.25 gets 1.5, one at 3 gets
    // 2; the 0.01 lets 1.505 still count as 1.5.
    for (const double scale : kPictureScales)
        if (scale >= screenScale - 0.01)
            return scale;
    return kPictureScales[std::size(kPictureScales) - 1];
}

QPixmap LoadPictureForScale(const std::string& stem, double screenScale)
{
    const double scale = PictureScaleFor(screenScale);
    if (scale == 1)
        return LoadPicture(stem);
    QPixmap picture = LoadPicture(stem + ScaleSuffix(scale));
    // The ratio keeps the layout size: 300 pixels at 1.5 take up 200 units. A missing scaled
    // picture is not replaced by the plain one.
    picture.setDevicePixelRatio(scale);
    return picture;
}

bool SavePicture(const QImage& image, const std::string& file)
{
    const QImage pixels = image.convertToFormat(kRawFormat);
    QFile raw(Q(file + ".argb"));
    if (!raw.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const std::uint32_t size[2] = {static_cast<std::uint32_t>(pixels.width()),
                                   static_cast<std::uint32_t>(pixels.height())};
    bool ok = raw.write(reinterpret_cast<const char*>(size), sizeof size) == kRawHeader;
    for (int y = 0; ok && y < pixels.height(); ++y)
        ok = raw.write(reinterpret_cast<const char*>(pixels.constScanLine(y)), qsizetype(pixels.width()) * 4) ==
             qsizetype(pixels.width()) * 4;
    // close() flushes what is still buffered, so a write that fails only then shows in error()
    // afterwards. The PNG is written only once the raw file is complete.
    raw.close();
    return ok && raw.error() == QFile::NoError && image.save(Q(file + ".png"), "PNG");
}

} // namespace ui
