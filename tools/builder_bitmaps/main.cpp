// Draws the builder's button faces, the browse dialog's picture and the
// program icon into <out>/bitmap/<n>.png and <out>/icon/IkonaSakwator.png;
// the faces and the picture also for screens scaled to 150 % and 200 %
// (<n>@1.5x.png, <n>@2x.png), each drawn at that size.
#include "buttons/face_scale.h"
#include "generator_font.h"
#include "ui/images.h"

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// Pixels per dialog unit of "Helv" 8 on the high-resolution screen the faces
// are made for (36 x 24 units give the 63 x 39 faces of the standard buttons).
constexpr double kUnitX = 1.75;
constexpr double kUnitY = 1.625;

QSize UnitsToPixels(int w, int h)
{
    return QSize(int(std::lround(w * kUnitX)), int(std::lround(h * kUnitY)));
}

const QColor kFace(192, 192, 192);
const QColor kShadow(128, 128, 128);
const QColor kDarkRed(160, 0, 0);
const QColor kRed(224, 32, 32);
const QColor kDarkGreen(0, 112, 0);
const QColor kGreen(32, 192, 32);

enum class FaceState { Normal, Pressed, Focused };

// Where the picture and the caption are drawn; the caption rect is the one
// that the focus rectangle surrounds.
struct FaceLayout {
    QRectF picture;
    QRectF caption;
};

// Draws a face's picture and caption; returns what the caption's letters
// cover (empty for a face without a caption).
using Drawer = std::function<QRectF(QPainter&, const FaceLayout&)>;

// The pixel size of the library's captions: the builder's are no smaller.
constexpr int kCaptionPixels = 11;

// A line of whole pixels, which the scaled painter widens to whole pixels
// of the scale.
void Bar(QPainter& p, int x, int y, int w, int h, const QColor& c)
{
    p.fillRect(QRect(x, y, w, h), c);
}

void DrawBevel(QPainter& p, const QSize& size, bool sunk)
{
    const int w = size.width(), h = size.height();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(0, 0, w, h, kFace);
    Bar(p, 0, 0, w, 1, Qt::black);
    Bar(p, 0, h - 1, w, 1, Qt::black);
    Bar(p, 0, 0, 1, h, Qt::black);
    Bar(p, w - 1, 0, 1, h, Qt::black);
    if (sunk) {
        Bar(p, 1, 1, w - 2, 1, kShadow);
        Bar(p, 1, 1, 1, h - 2, kShadow);
        return;
    }
    for (int i = 1; i <= 2; ++i) {
        Bar(p, i, i, w - 2 * i, 1, Qt::white);
        Bar(p, i, i, 1, h - 2 * i, Qt::white);
        Bar(p, i, h - 1 - i, w - 2 * i, 1, kShadow);
        Bar(p, w - 1 - i, i, 1, h - 2 * i, kShadow);
    }
}

// Dots of dot x dot pixels with as wide a gap, along the inside of r.
void DrawFocusRect(QPainter& p, const QRect& r, int dot)
{
    for (int x = r.left(); x <= r.right() - dot + 1; x += 2 * dot) {
        p.fillRect(x, r.top(), dot, dot, Qt::black);
        p.fillRect(x, r.bottom() - dot + 1, dot, dot, Qt::black);
    }
    for (int y = r.top(); y <= r.bottom() - dot + 1; y += 2 * dot) {
        p.fillRect(r.left(), y, dot, dot, Qt::black);
        p.fillRect(r.right() - dot + 1, y, dot, dot, Qt::black);
    }
}

QFont CaptionFont(int pixelSize, bool condensed)
{
    QFont f = RequiredFont(condensed ? "DejaVu Sans Condensed" : "DejaVu Sans");
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixelSize);
    // The weight and the crisp pixels of the library's faces.
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

// The caption centred in r, as large as the library's captions where it
// fits with room for the focus frame and a pixel clear of it: the plain font,
// else the condensed one, else smaller. The painter draws the picture on
// the plain face's pixels; the caption is drawn in the face's own pixels
// (the painter's scale is its size). Returns what the letters cover, in
// those pixels.
QRectF DrawCaption(QPainter& p, const QRectF& r, const QString& text, int pixelSize = kCaptionPixels)
{
    const QTransform toDevice = p.transform();
    const double scale = toDevice.m22();
    const QRectF area = toDevice.mapRect(r);
    const double room = area.width() - 6 * std::max(1.0, std::floor(scale));
    const int size = int(std::lround(pixelSize * scale));
    QFont font = CaptionFont(size, false);
    if (QFontMetricsF(font).tightBoundingRect(text).width() > room)
        font = CaptionFont(size, true);
    while (font.pixelSize() > 7 && QFontMetricsF(font).tightBoundingRect(text).width() > room)
        font.setPixelSize(font.pixelSize() - 1);
    p.save();
    p.resetTransform();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setFont(font);
    p.setPen(Qt::black);
    QRectF drawn;
    p.drawText(area, Qt::AlignCenter, text, &drawn);
    p.restore();
    const QFontMetricsF fm(font);
    const double baseline = drawn.top() + fm.ascent();
    return fm.tightBoundingRect(text)
        .translated(drawn.left(), baseline)
        .united(QRectF(drawn.left(), baseline - fm.capHeight(), fm.horizontalAdvance(text), fm.capHeight()));
}

// The plain face's size at a scale, in whole pixels.
QSize Scaled(const QSize& size, double scale)
{
    return QSize(int(std::lround(size.width() * scale)), int(std::lround(size.height() * scale)));
}

// The face of the plain size `size` drawn `pixels` large (for a scale).
QImage DrawFace(const QSize& size, FaceState state, const FaceLayout& layout, const Drawer& draw, QSize pixels)
{
    const double scale = double(pixels.height()) / size.height();
    QImage img(pixels, QImage::Format_ARGB32);
    img.fill(kFace);
    QPainter p(&img);
    const QTransform toDevice = QTransform::fromScale(double(pixels.width()) / size.width(),
                                                      double(pixels.height()) / size.height());
    p.setTransform(toDevice);
    const bool sunk = state == FaceState::Pressed;
    DrawBevel(p, size, sunk);
    FaceLayout moved = layout;
    if (sunk) {
        moved.picture.translate(1, 1);
        moved.caption.translate(1, 1);
    }
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF letters = draw(p, moved);
    p.resetTransform();
    // Around the letters with a pixel to spare, inside the bevel.
    const int dot = std::max(1, int(std::floor(scale)));
    const QRectF inside = toDevice.mapRect(QRectF(3, 3, size.width() - 6, size.height() - 6));
    const QRectF around = letters.isEmpty()
                              ? toDevice.mapRect(moved.caption)
                              : letters.adjusted(-2 * dot, -2 * dot, 2 * dot, 2 * dot).intersected(inside);
    if (state != FaceState::Normal)
        DrawFocusRect(p, around.toAlignedRect(), dot);
    return img;
}

// A fat arrow in r pointing right (or left), with a dark outline.
void DrawArrow(QPainter& p, const QRectF& r, bool right, const QColor& fill, const QColor& edge)
{
    const double x0 = r.left(), x1 = r.right(), y0 = r.top(), y1 = r.bottom();
    const double cy = (y0 + y1) / 2, shaft = r.height() * 0.22;
    const double head = x0 + r.width() * 0.5;
    QPainterPath path;
    path.moveTo(x0, cy - shaft);
    path.lineTo(head, cy - shaft);
    path.lineTo(head, y0);
    path.lineTo(x1, cy);
    path.lineTo(head, y1);
    path.lineTo(head, cy + shaft);
    path.lineTo(x0, cy + shaft);
    path.closeSubpath();
    if (!right) {
        QTransform mirror;
        mirror.translate(x0 + x1, 0);
        mirror.scale(-1, 1);
        path = mirror.map(path);
    }
    p.setPen(QPen(edge, 1.2));
    p.setBrush(fill);
    p.drawPath(path);
}

// Two arrow heads one behind the other.
void DrawDoubleArrow(QPainter& p, const QRectF& r, bool right, const QColor& fill, const QColor& edge)
{
    const double half = r.width() * 0.55;
    QRectF first(r.left(), r.top(), half, r.height());
    QRectF second(r.right() - half, r.top(), half, r.height());
    for (const QRectF& part : {first, second}) {
        QPainterPath path;
        const double cy = part.center().y();
        if (right) {
            path.moveTo(part.left(), part.top());
            path.lineTo(part.right(), cy);
            path.lineTo(part.left(), part.bottom());
            path.lineTo(part.left() + part.width() * 0.35, cy);
        } else {
            path.moveTo(part.right(), part.top());
            path.lineTo(part.left(), cy);
            path.lineTo(part.right(), part.bottom());
            path.lineTo(part.right() - part.width() * 0.35, cy);
        }
        path.closeSubpath();
        p.setPen(QPen(edge, 1.2));
        p.setBrush(fill);
        p.drawPath(path);
    }
}

void DrawOpenFolder(QPainter& p, const QRectF& r)
{
    const QColor yellow(255, 216, 64), dark(160, 112, 0), back(224, 176, 32);
    const double x = r.left(), y = r.top(), w = r.width(), h = r.height();
    // back of the folder with its tab
    QPainterPath backPath;
    backPath.moveTo(x, y + h * 0.15);
    backPath.lineTo(x + w * 0.35, y + h * 0.15);
    backPath.lineTo(x + w * 0.45, y + h * 0.3);
    backPath.lineTo(x + w * 0.85, y + h * 0.3);
    backPath.lineTo(x + w * 0.85, y + h);
    backPath.lineTo(x, y + h);
    backPath.closeSubpath();
    p.setPen(QPen(dark, 1));
    p.setBrush(back);
    p.drawPath(backPath);
    // a sheet sticking out
    p.setBrush(Qt::white);
    p.setPen(QPen(kShadow, 0.8));
    p.drawRect(QRectF(x + w * 0.15, y + h * 0.05, w * 0.55, h * 0.55));
    // the opened front flap
    QPainterPath front;
    front.moveTo(x, y + h);
    front.lineTo(x + w * 0.2, y + h * 0.45);
    front.lineTo(x + w, y + h * 0.45);
    front.lineTo(x + w * 0.85, y + h);
    front.closeSubpath();
    p.setPen(QPen(dark, 1));
    p.setBrush(yellow);
    p.drawPath(front);
}

void DrawTrafficLight(QPainter& p, const QRectF& r)
{
    const double w = r.width(), h = r.height();
    QRectF box(r.left() + w * 0.1, r.top(), w * 0.8, h);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(48, 48, 48));
    p.drawRoundedRect(box, 3, 3);
    const double d = std::min(box.width() * 0.72, box.height() / 3.4);
    const QColor lamps[] = {QColor(255, 32, 32), QColor(255, 208, 0), QColor(32, 224, 32)};
    for (int i = 0; i < 3; ++i) {
        const double cy = box.top() + box.height() * (i + 0.5) / 3.0;
        p.setPen(QPen(Qt::black, 0.8));
        p.setBrush(lamps[i]);
        p.drawEllipse(QPointF(box.center().x(), cy), d / 2, d / 2);
    }
}

void DrawPlus(QPainter& p, const QRectF& r)
{
    const double s = std::min(r.width(), r.height());
    QRectF sq(r.center().x() - s / 2, r.center().y() - s / 2, s, s);
    const double t = s * 0.32;
    QPainterPath path;
    path.addRect(QRectF(sq.left(), sq.center().y() - t / 2, s, t));
    path.addRect(QRectF(sq.center().x() - t / 2, sq.top(), t, s));
    path.setFillRule(Qt::WindingFill);
    p.setPen(QPen(kDarkGreen, 1.2));
    p.setBrush(kGreen);
    p.drawPath(path.simplified());
}

// A red round push button in a dark ring, the sign of stopping.
void DrawStopButton(QPainter& p, const QRectF& r)
{
    const double d = std::min(r.width(), r.height());
    const QRectF ring(r.center().x() - d / 2, r.center().y() - d / 2, d, d);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(kShadow);
    p.drawEllipse(ring);
    const QRectF dome = ring.adjusted(d * 0.18, d * 0.18, -d * 0.18, -d * 0.18);
    p.setPen(QPen(kDarkRed, 1));
    p.setBrush(kRed);
    p.drawEllipse(dome);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(dome.left() + dome.width() * 0.25, dome.top() + dome.height() * 0.2, d * 0.16, d * 0.16));
}

// The program's sign: a tied pouch ("sakwa") with a buckle.
void DrawPouch(QPainter& p, const QRectF& r)
{
    const QColor leather(176, 104, 40), dark(96, 48, 8), light(216, 152, 80);
    const double x = r.left(), y = r.top(), w = r.width(), h = r.height();
    QPainterPath body;
    body.moveTo(x + w * 0.38, y + h * 0.28);
    body.cubicTo(x - w * 0.05, y + h * 0.45, x + w * 0.02, y + h * 1.0, x + w * 0.5, y + h * 0.98);
    body.cubicTo(x + w * 0.98, y + h * 1.0, x + w * 1.05, y + h * 0.45, x + w * 0.62, y + h * 0.28);
    body.closeSubpath();
    p.setPen(QPen(dark, std::max(1.0, w / 24)));
    p.setBrush(leather);
    p.drawPath(body);
    // the gathered neck
    QPainterPath neck;
    neck.moveTo(x + w * 0.38, y + h * 0.28);
    neck.lineTo(x + w * 0.25, y + h * 0.04);
    neck.lineTo(x + w * 0.75, y + h * 0.04);
    neck.lineTo(x + w * 0.62, y + h * 0.28);
    neck.closeSubpath();
    p.setBrush(light);
    p.drawPath(neck);
    // the cord
    p.setPen(QPen(QColor(224, 32, 32), std::max(1.5, w / 12), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(x + w * 0.34, y + h * 0.27), QPointF(x + w * 0.66, y + h * 0.27));
    // a buckle on the front
    p.setPen(QPen(QColor(255, 224, 64), std::max(1.0, w / 20)));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(x + w * 0.4, y + h * 0.55, w * 0.2, h * 0.16));
}

// name without its extension: written as a raw picture and as PNG.
bool Save(const QImage& img, const QString& dir, const QString& name)
{
    const QString file = dir + "/" + name;
    if (!ui::SavePicture(img, file.toStdString())) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return false;
    }
    return true;
}

// The three faces of one button: normal id+1000, pressed id+3000, focused
// id+5000, at each scale. The faces of a Guzikbox button fill it at each
// scale as the library's do; the others are the plain size scaled.
bool SaveFaces(const QString& dir, int id, const QSize& size, const FaceLayout& layout, const Drawer& draw,
               bool guzikboxButton = false)
{
    const std::pair<FaceState, int> faces[] = {
        {FaceState::Normal, 1000}, {FaceState::Pressed, 3000}, {FaceState::Focused, 5000}};
    for (const double scale : ui::kPictureScales) {
        const guzikbox::FaceSize filling = guzikbox::ScaledFaceSize({size.width(), size.height()}, scale);
        const QSize pixels = guzikboxButton ? QSize(filling.width, filling.height) : Scaled(size, scale);
        for (auto [state, base] : faces)
            if (!Save(DrawFace(size, state, layout, draw, pixels), dir,
                      QString::number(id + base) + QString::fromStdString(ui::ScaleSuffix(scale))))
                return false;
    }
    return true;
}

// Picture on the left, caption on the right, as on the standard buttons.
FaceLayout PictureAndCaption(const QSize& size, double pictureWidth, double captionWidth)
{
    const double h = size.height();
    const double gap = 3;
    const double total = pictureWidth + gap + captionWidth;
    const double left = (size.width() - total) / 2;
    const double ph = std::min(h - 10, pictureWidth * 1.4);
    FaceLayout l;
    l.picture = QRectF(left, (h - ph) / 2, pictureWidth, ph);
    const double ch = std::min(h - 8, 15.0);
    l.caption = QRectF(left + pictureWidth + gap - 1, (h - ch) / 2, captionWidth + 2, ch);
    return l;
}

// A picture alone; the focus rectangle surrounds it.
FaceLayout PictureOnly(const QSize& size)
{
    FaceLayout l;
    l.caption = QRectF(4, 4, size.width() - 8, size.height() - 8);
    l.picture = l.caption.adjusted(3, 3, -3, -3);
    return l;
}

bool DrawButtons(const QString& dir)
{
    bool ok = true;
    { // 309: open folder and "Przeglądaj" (a small folder: the caption takes
        // the library's size and keeps a pixel clear of the focus frame)
        const QSize size = UnitsToPixels(45, 15);
        FaceLayout l;
        l.picture = QRectF(4, 5, 14, size.height() - 10);
        l.caption = QRectF(20, 3, size.width() - 23, size.height() - 6);
        ok &= SaveFaces(dir, 309, size, l, [](QPainter& p, const FaceLayout& f) {
            DrawOpenFolder(p, f.picture);
            return DrawCaption(p, f.caption, QString::fromUtf8("Przeglądaj"));
        });
    }
    { // 310: traffic light and "Utwórz"
        const QSize size = UnitsToPixels(36, 24);
        ok &= SaveFaces(dir, 310, size, PictureAndCaption(size, 11, 42), [](QPainter& p, const FaceLayout& f) {
            DrawTrafficLight(p, f.picture);
            return DrawCaption(p, f.caption, QString::fromUtf8("Utwórz"));
        });
    }
    { // 104: red push button and "Przerwij", the packer wait's stop
        const QSize size = UnitsToPixels(36, 24);
        ok &= SaveFaces(
            dir, 104, size, PictureAndCaption(size, 10, 44),
            [](QPainter& p, const FaceLayout& f) {
                DrawStopButton(p, f.picture);
                return DrawCaption(p, f.caption, "Przerwij");
            },
            true);
    }
    { // 208: green plus and "Dodaj"
        const QSize size = UnitsToPixels(36, 24);
        ok &= SaveFaces(dir, 208, size, PictureAndCaption(size, 13, 38), [](QPainter& p, const FaceLayout& f) {
            DrawPlus(p, f.picture);
            return DrawCaption(p, f.caption, "Dodaj");
        });
    }
    struct ArrowButton {
        int id, w, h;
        bool right, twice;
    };
    const ArrowButton arrows[] = {
        {304, 19, 19, true, false},
        {305, 19, 19, false, false},
        {306, 20, 19, true, true},
        {307, 19, 18, false, true},
    };
    // Two units narrower than their controls: the pairs side by side keep
    // two units between their faces.
    for (const ArrowButton& a : arrows) {
        const QSize size = UnitsToPixels(a.w - 2, a.h);
        const QColor fill = a.right ? kGreen : kRed;
        const QColor edge = a.right ? kDarkGreen : kDarkRed;
        ok &= SaveFaces(dir, a.id, size, PictureOnly(size), [a, fill, edge](QPainter& p, const FaceLayout& f) {
            if (a.twice)
                DrawDoubleArrow(p, f.picture, a.right, fill, edge);
            else
                DrawArrow(p, f.picture, a.right, fill, edge);
            return QRectF();
        });
    }
    return ok;
}

// Bitmap 6101: the picture beside the browse dialog's filters.
QImage DrawBrowsePicture(double scale)
{
    const QSize size = UnitsToPixels(108, 29);
    QImage img(Scaled(size, scale), QImage::Format_ARGB32);
    img.fill(kFace);
    QPainter p(&img);
    p.scale(double(img.width()) / size.width(), double(img.height()) / size.height());
    const int w = size.width(), h = size.height();
    p.setPen(kShadow);
    p.drawLine(0, 0, w - 1, 0);
    p.drawLine(0, 0, 0, h - 1);
    p.setPen(Qt::white);
    p.drawLine(1, h - 1, w - 1, h - 1);
    p.drawLine(w - 1, 1, w - 1, h - 1);
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient sky(0, 0, w, 0);
    sky.setColorAt(0, QColor(0, 0, 128));
    sky.setColorAt(1, QColor(0, 128, 192));
    p.fillRect(QRect(2, 2, w - 4, h - 4), sky);
    DrawPouch(p, QRectF(8, 5, h - 12, h - 10));
    QFont title = RequiredFont("DejaVu Serif");
    title.setPixelSize(20);
    title.setBold(true);
    title.setItalic(true);
    p.setFont(title);
    const QRectF textRect(h, 2, w - h - 6, h - 4);
    p.setPen(QColor(0, 0, 48));
    p.drawText(textRect.translated(1.5, 1.5), Qt::AlignCenter, "Sakwator");
    p.setPen(QColor(255, 224, 64));
    p.drawText(textRect, Qt::AlignCenter, "Sakwator");
    return img;
}

QImage DrawProgramIcon()
{
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    DrawPouch(p, QRectF(2, 1, 28, 30));
    return img;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString bitmaps = out + "/bitmap", icons = out + "/icon";
    if (!QDir().mkpath(bitmaps) || !QDir().mkpath(icons)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    bool ok = DrawButtons(bitmaps);
    for (const double scale : ui::kPictureScales)
        ok &= Save(DrawBrowsePicture(scale), bitmaps, "6101" + QString::fromStdString(ui::ScaleSuffix(scale)));
    ok &= Save(DrawProgramIcon(), icons, "IkonaSakwator");
    return ok ? 0 : 1;
}
