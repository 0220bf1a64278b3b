// Draws the bitmaps of libguzikbox: the button faces, the message-box icons,
// the resource editor's toolbox pictures and drag cursors, the checkerboard
// of the disabled look, as 16-colour PNGs, and the Qt
// resource file that lists them. The faces and the icons are also drawn for
// screens scaled to 150 % and 200 % (N@1.5x.png, N@2x.png).
//
//   guzikbox-faces OUTPUT_DIR
#include "buttons/face_scale.h"
#include "buttons/face_texts.h"
#include "ui/images.h"
#include "generator_font.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <array>
#include <functional>
#include <map>
#include <vector>

namespace {

// The sixteen colours of a VGA screen.
const QColor kBlack(0, 0, 0), kDarkRed(128, 0, 0), kDarkGreen(0, 128, 0), kOlive(128, 128, 0), kNavy(0, 0, 128),
    kPurple(128, 0, 128), kTeal(0, 128, 128), kLightGrey(192, 192, 192), kDarkGrey(128, 128, 128), kRed(255, 0, 0),
    kGreen(0, 255, 0), kYellow(255, 255, 0), kBlue(0, 0, 255), kMagenta(255, 0, 255), kCyan(0, 255, 255),
    kWhite(255, 255, 255);

QList<QRgb> Palette16()
{
    QList<QRgb> table;
    for (const QColor& c : {kBlack, kDarkRed, kDarkGreen, kOlive, kNavy, kPurple, kTeal, kLightGrey, kDarkGrey, kRed,
                            kGreen, kYellow, kBlue, kMagenta, kCyan, kWhite})
        table.append(c.rgb());
    return table;
}

// Every pixel drawn is one of the sixteen colours (no antialiasing), so the
// conversion is exact.
QImage To16Colours(const QImage& image)
{
    return image.convertToFormat(QImage::Format_Indexed8, Palette16(), Qt::ThresholdDither);
}

QFont CaptionFont(int pixelSize, bool condensed = false)
{
    QFont font = RequiredFont(condensed ? "DejaVu Sans Condensed" : "DejaVu Sans");
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

enum class Resolution { High, Low };
enum class State { Normal, Pressed, Focused };

struct FaceSpec {
    int id;
    QString highCaption;
    QString lowCaption;
    bool highUnderline;
    bool lowUnderline;
    // Draws the picture into a square; pressed tells the pressed face.
    std::function<void(QPainter&, QRect, bool pressed)> picture;
};

QSize FaceSize(Resolution r)
{
    return r == Resolution::High ? QSize(63, 39) : QSize(63, 30);
}

// A horizontal or vertical line of whole pixels, which a scaled painter
// widens to whole pixels of the scale.
void Line(QPainter& p, int x1, int y1, int x2, int y2, const QColor& c)
{
    p.fillRect(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2))), c);
}

// Ground and edge; returns how far the contents move (pressed faces sink).
int DrawGround(QPainter& p, Resolution r, State s)
{
    const QSize size = FaceSize(r);
    const int w = size.width(), h = size.height();
    p.fillRect(0, 0, w, h, r == Resolution::High ? kLightGrey : kWhite);
    // Black outline with cut corners.
    Line(p, 1, 0, w - 2, 0, kBlack);
    Line(p, 1, h - 1, w - 2, h - 1, kBlack);
    Line(p, 0, 1, 0, h - 2, kBlack);
    Line(p, w - 1, 1, w - 1, h - 2, kBlack);
    if (r == Resolution::High) {
        if (s == State::Pressed) {
            Line(p, 1, 1, w - 2, 1, kDarkGrey);
            Line(p, 1, 1, 1, h - 2, kDarkGrey);
            return 2;
        }
        for (int i = 1; i <= 2; ++i) {
            Line(p, 1, i, w - 1 - i, i, kWhite);
            Line(p, i, 1, i, h - 1 - i, kWhite);
            Line(p, i, h - 1 - i, w - 2, h - 1 - i, kDarkGrey);
            Line(p, w - 1 - i, i, w - 1 - i, h - 2, kDarkGrey);
        }
        return 0;
    }
    if (s == State::Pressed) {
        Line(p, 1, 1, w - 2, 1, kDarkGrey);
        Line(p, 1, 1, 1, h - 2, kDarkGrey);
        return 1;
    }
    Line(p, 1, h - 2, w - 2, h - 2, kDarkGrey);
    Line(p, w - 2, 1, w - 2, h - 2, kDarkGrey);
    return 0;
}

// Dots of dot x dot pixels with a gap as wide between them.
void DottedRect(QPainter& p, QRect r, int dot = 1)
{
    for (int x = r.left(); x <= r.right() - dot + 1; x += 2 * dot) {
        p.fillRect(x, r.top(), dot, dot, kBlack);
        p.fillRect(x, r.bottom() - dot + 1, dot, dot, kBlack);
    }
    for (int y = r.top(); y <= r.bottom() - dot + 1; y += 2 * dot) {
        p.fillRect(r.left(), y, dot, dot, kBlack);
        p.fillRect(r.right() - dot + 1, y, dot, dot, kBlack);
    }
}

// How wide the caption's letters are, overhangs included.
int CaptionInkWidth(const QFont& font, const QString& text)
{
    const QFontMetrics fm(font);
    return std::max(fm.horizontalAdvance(text), fm.tightBoundingRect(text).right() + 1);
}

// How the face of one screen scale maps the pixels of the plain face: sx
// and sy device pixels for each (the scaled face is a little wider than the
// scale alone gives, to fill the scaled button), and whole pixels of the
// scale for fine lines.
struct Scale {
    double factor = 1, sx = 1, sy = 1;
    int Pixels(double n) const { return std::max(1, int(std::floor(n * factor))); }
};

// The largest caption font that leaves room for the dotted frame of the
// pressed and focused faces: the plain font first, then the condensed one.
QFont FitCaptionFont(const QString& text, int width, int pixelSize, const Scale& scale)
{
    const int step = scale.Pixels(1);
    for (bool condensed : {false, true})
        for (int size = pixelSize; size >= pixelSize - 2 * step; size -= step)
            if (CaptionInkWidth(CaptionFont(size, condensed), text) + 6 * step <= width)
                return CaptionFont(size, condensed);
    return CaptionFont(pixelSize - 3 * step, true);
}

// The caption centred in area (device pixels); returns the rectangle its
// letters cover.
QRect DrawCaption(QPainter& p, const QString& text, QRect area, bool underlineFirst, int pixelSize, const Scale& scale)
{
    const QFont font = FitCaptionFont(text, area.width(), pixelSize, scale);
    const QFontMetrics fm(font);
    const int width = fm.horizontalAdvance(text);
    const int x = area.left() + (area.width() - width) / 2;
    const int capHeight = fm.capHeight();
    const int baseline = area.top() + (area.height() + capHeight) / 2;
    p.setFont(font);
    p.setPen(kBlack);
    p.drawText(x, baseline, text);
    const int line = scale.Pixels(1);
    if (underlineFirst && !text.isEmpty()) {
        // Under the ink of the first letter, at least three pixels wide.
        const QRect ink = fm.boundingRect(text.at(0));
        const int centre = x + ink.left() + ink.width() / 2;
        const int half = std::max(1, ink.width() / 2);
        p.fillRect(centre - half, baseline + 2 * line, 2 * half + ink.width() % 2, line, kBlack);
    }
    // What the letters cover: the ink (overhangs and descenders too) and the underline.
    const QRect ink = fm.tightBoundingRect(text).translated(x, baseline);
    return QRect(x, baseline - capHeight, width, capHeight + 3 * line).united(ink);
}

// The face at a screen scale: the ground and the picture are drawn on the
// plain face's pixels through a scaled painter, the caption and its dotted
// frame in the scaled face's own pixels.
QImage DrawFace(const FaceSpec* spec, const QString& caption, bool underline, Resolution r, State s, double factor = 1)
{
    const QSize size = FaceSize(r);
    const guzikbox::FaceSize scaled = guzikbox::ScaledFaceSize({size.width(), size.height()}, factor);
    const Scale scale{factor, double(scaled.width) / size.width(), double(scaled.height) / size.height()};
    QImage image(scaled.width, scaled.height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QTransform toDevice = QTransform::fromScale(scale.sx, scale.sy);
    p.setTransform(toDevice);
    const int shift = DrawGround(p, r, s);
    const bool high = r == Resolution::High;
    QRect textArea;
    if (spec && spec->picture) {
        const int g = high ? 18 : 16;
        const QRect square(4, (size.height() - g) / 2, g, g);
        spec->picture(p, square.translated(shift, shift), s == State::Pressed);
        textArea = QRect(square.right() + 2, 4, size.width() - square.right() - 5, size.height() - 8);
    } else {
        textArea = QRect(4, 4, size.width() - 8, size.height() - 8);
    }
    p.resetTransform();
    if (!caption.isEmpty()) {
        const auto device = [&](QRect plain) { return toDevice.mapRect(QRectF(plain)).toAlignedRect(); };
        const int line = scale.Pixels(1);
        const QRect letters = DrawCaption(p, caption, device(textArea.translated(shift, shift)), underline,
                                          int(std::lround((high ? 11 : 10) * factor)), scale);
        // A pixel clear of the letters and of the underline, and inside the
        // face's edge.
        const QRect inside = device(QRect(3, 3, size.width() - 6, size.height() - 6).translated(shift / 2, shift / 2));
        if (s != State::Normal)
            DottedRect(p, letters.adjusted(-2 * line, -2 * line, 2 * line, 2 * line).intersected(inside), line);
    }
    return image;
}

// ---- pictures --------------------------------------------------------------

void Polygon(QPainter& p, const QPolygonF& poly, const QColor& fill, const QColor& edge)
{
    p.setPen(QPen(edge, 1));
    p.setBrush(fill);
    p.drawPolygon(poly);
}

QPolygonF Scaled(QRect r, std::initializer_list<QPointF> unitPoints)
{
    QPolygonF poly;
    for (const QPointF& u : unitPoints)
        poly << QPointF(r.left() + u.x() * (r.width() - 1), r.top() + u.y() * (r.height() - 1));
    return poly;
}

void CheckMark(QPainter& p, QRect r, bool)
{
    Polygon(p, Scaled(r, {{0.0, 0.55}, {0.2, 0.38}, {0.4, 0.6}, {0.82, 0.05}, {1.0, 0.2}, {0.42, 0.98}}), kGreen,
            kDarkGreen);
}

void RedX(QPainter& p, QRect r, bool)
{
    Polygon(p,
            Scaled(r, {{0.0, 0.15},
                       {0.15, 0.0},
                       {0.5, 0.35},
                       {0.85, 0.0},
                       {1.0, 0.15},
                       {0.65, 0.5},
                       {1.0, 0.85},
                       {0.85, 1.0},
                       {0.5, 0.65},
                       {0.15, 1.0},
                       {0.0, 0.85},
                       {0.35, 0.5}}),
            kRed, kDarkRed);
}

void PushButtonPicture(QPainter& p, QRect r, bool pressed)
{
    p.setPen(QPen(kBlack, 1));
    p.setBrush(kDarkGrey);
    p.drawEllipse(r.adjusted(0, 0, -1, -1));
    const QRect dome = r.adjusted(3, 3, -4, -4).translated(0, pressed ? 1 : 0);
    p.setPen(QPen(kDarkRed, 1));
    p.setBrush(kRed);
    p.drawEllipse(dome);
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    p.drawEllipse(QRect(dome.left() + dome.width() / 4, dome.top() + dome.height() / 5, 3, 3));
}

void SlotMachine(QPainter& p, QRect r, bool pressed)
{
    // Body with a window of three reels; the lever on its right is up, or
    // pulled down in the pressed face.
    const int bodyWidth = r.width() - 4;
    const QRect body(r.left(), r.top() + 3, bodyWidth, r.height() - 3);
    p.setPen(QPen(kBlack, 1));
    p.setBrush(kOlive);
    p.drawRect(body.adjusted(0, 0, -1, -1));
    const int reelWidth = (bodyWidth - 5) / 3;
    const int windowTop = body.top() + 3;
    const int windowHeight = std::max(4, body.height() / 3);
    const QRect window(body.left() + 2, windowTop, 3 * reelWidth + 1, windowHeight);
    p.fillRect(window, kBlack);
    const QColor symbols[3] = {kRed, kYellow, kRed};
    for (int i = 0; i < 3; ++i)
        p.fillRect(window.left() + 1 + i * reelWidth, windowTop + 1, reelWidth - 1, windowHeight - 2, symbols[i]);
    p.fillRect(body.left() + 2, body.bottom() - 3, bodyWidth - 4, 2, kBlack); // coin tray
    const int lx = body.right() + 2;
    const int pivot = body.top() + body.height() / 2;
    Line(p, body.right(), pivot, lx, pivot, kBlack);
    const int knobY = pressed ? r.bottom() - 2 : r.top();
    Line(p, lx, pivot, lx, knobY + (pressed ? 0 : 2), kBlack);
    p.setPen(QPen(kDarkRed, 1));
    p.setBrush(kRed);
    p.drawEllipse(QRect(lx - 1, knobY - (pressed ? 1 : 0), 3, 3));
}

// A digit five of 3 x 5 pixels on small signs, 4 x 7 on large ones.
QSize DrawFive(QPainter& p, int x, int y, bool large)
{
    static const char* small[] = {"###", "#..", "###", "..#", "###"};
    static const char* big[] = {"####", "#...", "#...", "###.", "...#", "...#", "###."};
    const char* const* rows = large ? big : small;
    const int height = large ? 7 : 5, width = large ? 4 : 3;
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col)
            if (rows[row][col] == '#')
                p.fillRect(x + col, y + row, 1, 1, kBlack);
    return QSize(width, height);
}

void SpeedLimitSign(QPainter& p, QRect r, bool pressed)
{
    const int w = r.width() * 3 / 4;
    const QRect sign(r.left() + (r.width() - w) / 2, r.top(), w, r.height());
    p.setPen(QPen(kBlack, 1));
    p.setBrush(kWhite);
    p.drawRect(sign.adjusted(0, 0, -1, -1));
    // "SPEED" and "LIMIT" as two short rows of lettering.
    const int textLeft = sign.left() + 2, textRight = sign.right() - 2;
    for (int row = 0; row < 2; ++row) {
        const int y = sign.top() + 2 + row * 2;
        for (int x = textLeft; x <= textRight; ++x)
            if ((x - textLeft) % 3 != 2)
                p.fillRect(x, y, 1, 1, kBlack);
    }
    const bool large = r.height() >= 18;
    const QSize digit = large ? QSize(4, 7) : QSize(3, 5);
    const int top = sign.top() + 7;
    const int left = sign.left() + (sign.width() - 2 * digit.width() - 1) / 2;
    for (int i = 0; i < 2; ++i) {
        const int x = left + i * (digit.width() + 1);
        if (!pressed) {
            DrawFive(p, x, top, large);
        } else {
            p.setPen(QPen(kBlack, 1));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRect(x, top, digit.width() - 1, digit.height() - 1));
        }
    }
}

void NoEntrySign(QPainter& p, QRect r, bool)
{
    p.setPen(QPen(kDarkRed, 1));
    p.setBrush(kRed);
    p.drawEllipse(r.adjusted(0, 0, -1, -1));
    const int barHeight = r.height() / 5;
    p.fillRect(r.left() + 3, r.top() + (r.height() - barHeight) / 2, r.width() - 6, barHeight, kWhite);
}

// A letter or sign drawn large from a font, filled and edged.
void Symbol(QPainter& p, QRect r, const QString& text, const QColor& fill, const QColor& edge, bool serif = false)
{
    QFont font = RequiredFont(serif ? "DejaVu Serif" : "DejaVu Sans");
    font.setBold(true);
    font.setPixelSize(r.height() * 5 / 4);
    font.setStyleStrategy(QFont::NoAntialias);
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF box = path.boundingRect();
    const qreal scale = std::min(r.width() / box.width(), r.height() / box.height());
    QTransform t;
    t.translate(r.left() + (r.width() - box.width() * scale) / 2, r.top() + (r.height() - box.height() * scale) / 2);
    t.scale(scale, scale);
    t.translate(-box.left(), -box.top());
    p.setPen(QPen(edge, 1));
    p.setBrush(fill);
    p.drawPath(t.map(path));
}

void BlueQuestionMark(QPainter& p, QRect r, bool)
{
    Symbol(p, r.adjusted(3, 0, -3, 0), "?", kBlue, kNavy);
}

// A raised hand, palm towards the viewer.
void RaisedHand(QPainter& p, QRect r, const QColor& fill, const QColor& edge)
{
    const qreal w = r.width(), h = r.height();
    auto X = [&](qreal u) { return r.left() + u * w; };
    auto Y = [&](qreal v) { return r.top() + v * h; };
    QPainterPath hand;
    hand.setFillRule(Qt::WindingFill);
    const qreal fingerW = 0.14 * w;
    const qreal tops[4] = {0.16, 0.06, 0.08, 0.18};
    for (int i = 0; i < 4; ++i) {
        const qreal left = X(0.22 + i * 0.155);
        hand.addRoundedRect(QRectF(left, Y(tops[i]), fingerW, Y(0.6) - Y(tops[i])), fingerW / 2, fingerW / 2);
    }
    hand.addRoundedRect(QRectF(X(0.22), Y(0.45), X(0.84) - X(0.22), Y(0.95) - Y(0.45)), 0.12 * w, 0.12 * w);
    // Thumb, slanting out to the left.
    QPolygonF thumb;
    thumb << QPointF(X(0.24), Y(0.80)) << QPointF(X(0.04), Y(0.52)) << QPointF(X(0.10), Y(0.45))
          << QPointF(X(0.30), Y(0.60));
    hand.addPolygon(thumb);
    hand = hand.simplified();
    p.setPen(QPen(edge, 1));
    p.setBrush(fill);
    p.drawPath(hand);
}

// ---- message-box icons -----------------------------------------------------

QImage DrawIcon(int number, double factor = 1)
{
    const bool high = number < 2000;
    const QSize size = high ? QSize(48, 64) : QSize(46, 48);
    QImage image(size * factor, QImage::Format_RGB32);
    image.fill(high ? kLightGrey : kWhite);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.scale(factor, factor);
    const QRect area = high ? QRect(4, 10, 40, 44) : QRect(4, 3, 38, 42);
    switch (number % 1000) {
    case 901: RaisedHand(p, area, kRed, kDarkRed); break;
    case 902: Symbol(p, area.adjusted(6, 0, -6, 0), "?", high ? kGreen : kCyan, high ? kDarkGreen : kTeal); break;
    case 903: Symbol(p, area.adjusted(12, 0, -12, 0), "!", kYellow, high ? kOlive : kRed); break;
    case 904: Symbol(p, area.adjusted(10, 0, -10, 0), "i", high ? kBlue : kCyan, high ? kNavy : kTeal, true); break;
    }
    return image;
}

// ---- resource editor: toolbox pictures and drag cursors --------------------

// Letters of 3 x 5 pixels for the tiny captions.
void TinyText(QPainter& p, int x, int y, const char* text, const QColor& c)
{
    static const std::map<char, std::array<const char*, 5>> glyphs = {
        {'O', {"###", "#.#", "#.#", "#.#", "###"}},
        {'K', {"#.#", "##.", "#..", "##.", "#.#"}},
        {'A', {".#.", "#.#", "###", "#.#", "#.#"}},
        {'n', {"...", "##.", "#.#", "#.#", "#.#"}},
    };
    for (const char* ch = text; *ch; ++ch, x += 4) {
        const auto& rows = glyphs.at(*ch);
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (rows[row][col] == '#')
                    p.fillRect(x + col, y + row, 1, 1, c);
    }
}

// A check mark or an X of single pixels in a 5 x 5 square.
void TinySign(QPainter& p, int x, int y, bool check, const QColor& c)
{
    static const char* checkRows[] = {"....#", "...#.", "#.#..", ".#...", "....."};
    static const char* crossRows[] = {"#...#", ".#.#.", "..#..", ".#.#.", "#...#"};
    const char* const* rows = check ? checkRows : crossRows;
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 5; ++col)
            if (rows[row][col] == '#')
                p.fillRect(x + col, y + row, 1, 1, c);
}

// Toolbox bitmap 101 (default push button: thick frame, check mark, "OK")
// and 102 (push button: thin frame, X, "An"), 24 x 24.
QImage DrawToolboxBitmap(int number)
{
    const bool isDefault = number == 101;
    QImage image(24, 24, QImage::Format_RGB32);
    image.fill(kLightGrey);
    QPainter p(&image);
    const QRect button(1, 5, 22, 14);
    const int frame = isDefault ? 2 : 1;
    p.fillRect(button, kBlack);
    const QRect face = button.adjusted(frame, frame, -frame, -frame);
    p.fillRect(face, kLightGrey);
    Line(p, face.left(), face.top(), face.right(), face.top(), kWhite);
    Line(p, face.left(), face.top(), face.left(), face.bottom(), kWhite);
    Line(p, face.left(), face.bottom(), face.right(), face.bottom(), kDarkGrey);
    Line(p, face.right(), face.top(), face.right(), face.bottom(), kDarkGrey);
    const int y = face.top() + (face.height() - 5) / 2;
    TinySign(p, face.left() + 2, y, isDefault, kDarkGrey);
    TinyText(p, face.left() + 9, y, isDefault ? "OK" : "An", kBlack);
    return image;
}

// Drag cursor 100 (cross and a small button with a check mark and "OK") and
// 101 (the same with an X and "An"): 32 x 32, black and white on
// transparent. The hot spot, the centre of the cross, is at (2, 4).
QImage DrawDragCursor(int number)
{
    const bool isDefault = number == 100;
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    Line(p, 0, 4, 4, 4, kBlack);
    Line(p, 2, 2, 2, 6, kBlack);
    const QRect button(7, 7, 19, 11);
    p.fillRect(button, kBlack);
    p.fillRect(button.adjusted(1, 1, -1, -1), kWhite);
    TinySign(p, button.left() + 2, button.top() + 3, isDefault, kBlack);
    TinyText(p, button.left() + 9, button.top() + 3, isDefault ? "OK" : "An", kBlack);
    return image;
}

QImage Checkerboard()
{
    QImage image(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, y, ((x + y) % 2 == 0 ? kBlack : kWhite).rgb());
    return image;
}

// The picture of each face and whether its first letter is underlined; the
// captions come from the library's table.
std::vector<FaceSpec> Faces()
{
    struct Look {
        std::uint16_t id;
        bool underline;
        std::function<void(QPainter&, QRect, bool)> picture;
    };
    const Look looks[] = {
        {1, false, CheckMark},     {2, false, RedX},     {3, true, PushButtonPicture}, {4, true, SlotMachine},
        {5, true, SpeedLimitSign}, {6, true, CheckMark}, {7, true, NoEntrySign},       {998, false, BlueQuestionMark},
        {999, false, nullptr},
    };
    std::vector<FaceSpec> faces;
    for (const Look& look : looks)
        for (const guzikbox::FaceText& text : guzikbox::kFaceTexts)
            if (text.id == look.id)
                faces.push_back({look.id, QString::fromUtf8(text.high), QString::fromUtf8(text.low), look.underline,
                                 look.underline, look.picture});
    return faces;
}

struct Output {
    QDir dir;
    QStringList files;
    bool ok = true;

    void Save(const QString& name, const QImage& image)
    {
        if (!To16Colours(image).save(dir.filePath(name), "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(dir.filePath(name)));
            ok = false;
        }
        files << name;
    }

    // Black, white and transparent pixels only, kept as they are.
    void SaveMonochrome(const QString& name, const QImage& image)
    {
        const QList<QRgb> table = {qRgba(0, 0, 0, 0), kBlack.rgb(), kWhite.rgb()};
        if (!image.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither)
                 .save(dir.filePath(name), "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(dir.filePath(name)));
            ok = false;
        }
        files << name;
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: guzikbox-faces OUTPUT_DIR\n");
        return 2;
    }
    Output out{QDir(QString::fromLocal8Bit(argv[1])), {}};
    if (!out.dir.mkpath("bitmap") || !out.dir.mkpath("icon") || !out.dir.mkpath("cursor")) {
        std::fprintf(stderr, "cannot make folders in %s\n", argv[1]);
        return 1;
    }

    const State states[3] = {State::Normal, State::Pressed, State::Focused};
    const int stateOffset[3] = {0, 2000, 4000};
    for (const double factor : ui::kPictureScales)
        for (Resolution r : {Resolution::High, Resolution::Low}) {
            const int base = r == Resolution::High ? 1000 : 2000;
            const QString suffix = QString::fromStdString(ui::ScaleSuffix(factor));
            for (int s = 0; s < 3; ++s) {
                const int series = base + stateOffset[s];
                for (const FaceSpec& face : Faces()) {
                    const bool high = r == Resolution::High;
                    out.Save(QString("bitmap/%1%2.png").arg(series + face.id).arg(suffix),
                             DrawFace(&face, high ? face.highCaption : face.lowCaption,
                                      high ? face.highUnderline : face.lowUnderline, r, states[s], factor));
                }
                out.Save(QString("bitmap/%1%2.png").arg(series).arg(suffix),
                         DrawFace(nullptr, guzikbox::kNoBitmapCaption, false, r, states[s], factor));
            }
        }
    out.Save("bitmap/100.png", Checkerboard());
    for (int number : {101, 102})
        out.Save(QString("bitmap/%1.png").arg(number), DrawToolboxBitmap(number));
    for (int number : {100, 101})
        out.SaveMonochrome(QString("cursor/%1.png").arg(number), DrawDragCursor(number));
    for (const double factor : ui::kPictureScales)
        for (int number : {1901, 1902, 1903, 1904, 2901, 2902, 2903, 2904})
            out.Save(QString("icon/%1%2.png").arg(number).arg(QString::fromStdString(ui::ScaleSuffix(factor))),
                     DrawIcon(number, factor));

    QFile qrc(out.dir.filePath("guzikbox.qrc"));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(qrc.fileName()));
        return 1;
    }
    QTextStream qrcText(&qrc);
    qrcText << "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/guzikbox\">\n";
    out.files.sort();
    for (const QString& file : out.files) {
        qrcText << "  <file>" << file << "</file>\n";
        // The message-box icons are also bitmaps of the library, for the
        // dialogs' bitmap statics.
        if (file.startsWith("icon/"))
            qrcText << "  <file alias=\"bitmap/" << file.mid(5) << "\">" << file << "</file>\n";
    }
    qrcText << "</qresource>\n</RCC>\n";
    return out.ok ? 0 : 1;
}
