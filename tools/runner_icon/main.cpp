// Draws the runner's icon "IkonaOdwijacz" (32 x 32, the 16 standard colours)
// into <out>/icon/IkonaOdwijacz.png: an opened bag with a green arrow
// coming out of it.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <cstdio>

namespace {

// The 16 colours of the standard palette, plus transparency.
QList<QRgb> Palette16()
{
    return {qRgba(0, 0, 0, 0), qRgb(0, 0, 0),      qRgb(128, 0, 0),   qRgb(0, 128, 0),     qRgb(128, 128, 0),
            qRgb(0, 0, 128),   qRgb(128, 0, 128),  qRgb(0, 128, 128), qRgb(192, 192, 192), qRgb(128, 128, 128),
            qRgb(255, 0, 0),   qRgb(0, 255, 0),    qRgb(255, 255, 0), qRgb(0, 0, 255),     qRgb(255, 0, 255),
            qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

QImage DrawIcon()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);

    const QColor outline(0, 0, 0), leather(128, 128, 0), light(255, 255, 0), dark(128, 0, 0);
    // The bag's body.
    QPolygon body({QPoint(5, 14), QPoint(26, 14), QPoint(29, 28), QPoint(27, 30), QPoint(4, 30), QPoint(2, 28)});
    p.setPen(outline);
    p.setBrush(leather);
    p.drawPolygon(body);
    // Its opened flap, thrown back.
    p.setBrush(dark);
    p.drawPolygon(QPolygon({QPoint(5, 14), QPoint(26, 14), QPoint(23, 10), QPoint(8, 10)}));
    // Seam and buckle.
    p.setPen(light);
    p.drawLine(5, 18, 26, 18);
    p.setPen(outline);
    p.setBrush(QColor(192, 192, 192));
    p.drawRect(14, 20, 4, 4);
    // The arrow out of the bag.
    p.setPen(outline);
    p.setBrush(QColor(0, 255, 0));
    p.drawPolygon(QPolygon(
        {QPoint(13, 16), QPoint(13, 8), QPoint(9, 8), QPoint(16, 1), QPoint(23, 8), QPoint(19, 8), QPoint(19, 16)}));
    p.end();
    return image.convertToFormat(QImage::Format_Indexed8, Palette16(), Qt::ThresholdDither);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: runner_icon OUTPUT_DIR\n");
        return 2;
    }
    QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath("icon") || !DrawIcon().save(out.filePath("icon/IkonaOdwijacz.png"))) {
        std::fprintf(stderr, "runner_icon: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
