// The captions of the faces at 100 %, the library's and the builder's: as
// large as the library's, a pixel clear of the focus frame, and legible
// (OCR reads each, with tesseract where it is installed).
#include "buttons/face_texts.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>

#include <string>
#include <vector>

namespace {

struct CaptionFace {
    std::string caption;
    QImage normal, focused;
};

QImage Picture(const QString& path)
{
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

std::vector<CaptionFace> Faces()
{
    std::vector<CaptionFace> faces;
    for (const guzikbox::FaceText& text : guzikbox::kFaceTexts)
        if (*text.high)
            faces.push_back({text.high, Picture(QString(":/guzikbox/bitmap/%1.png").arg(1000 + text.id)),
                             Picture(QString(":/guzikbox/bitmap/%1.png").arg(5000 + text.id))});
    const std::pair<int, const char*> builder[] = {
        {309, "Przeglądaj"}, {310, "Utwórz"}, {208, "Dodaj"}, {104, "Przerwij"}};
    for (const auto& [id, caption] : builder)
        faces.push_back({caption, Picture(QString(":/bitmap/%1.png").arg(1000 + id)),
                         Picture(QString(":/bitmap/%1.png").arg(5000 + id))});
    return faces;
}

bool Black(const QImage& image, int x, int y)
{
    return image.pixel(x, y) == qRgb(0, 0, 0);
}

// The dotted frame of the focused face: what is black there and not on the
// normal face.
QRect FocusFrame(const CaptionFace& face)
{
    QRect frame;
    for (int y = 0; y < face.normal.height(); ++y)
        for (int x = 0; x < face.normal.width(); ++x)
            if (Black(face.focused, x, y) && !Black(face.normal, x, y))
                frame |= QRect(x, y, 1, 1);
    return frame;
}

// The caption's letters: the black ink of the normal face within the frame.
QRect Letters(const CaptionFace& face, QRect frame)
{
    QRect ink;
    for (int y = frame.top(); y <= frame.bottom(); ++y)
        for (int x = frame.left(); x <= frame.right(); ++x)
            if (Black(face.normal, x, y))
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// The height of the first letter, a capital in every caption.
int FirstLetterHeight(const CaptionFace& face, QRect letters)
{
    QRect first;
    for (int x = letters.left(); x <= letters.right(); ++x) {
        QRect column;
        for (int y = letters.top(); y <= letters.bottom(); ++y)
            if (Black(face.normal, x, y))
                column |= QRect(x, y, 1, 1);
        if (column.isNull())
            break;
        first |= column;
    }
    return first.height();
}

TEST(Captions, AsLargeAsTheLibrarysAndAPixelClearOfTheFocusFrame)
{
    const std::vector<CaptionFace> faces = Faces();
    ASSERT_EQ(faces.size(), 12u);
    const CaptionFace& anuluj = faces[1];
    const int libraryCapital = FirstLetterHeight(anuluj, Letters(anuluj, FocusFrame(anuluj)));
    EXPECT_GE(libraryCapital, 7);
    for (const CaptionFace& face : faces) {
        SCOPED_TRACE(face.caption);
        ASSERT_FALSE(face.normal.isNull());
        const QRect frame = FocusFrame(face);
        ASSERT_TRUE(frame.isValid());
        const QRect letters = Letters(face, frame);
        // The frame's line, then a pixel of ground, then the letters.
        EXPECT_TRUE(frame.adjusted(2, 2, -2, -2).contains(letters))
            << "letters " << letters.x() << "," << letters.y() << " " << letters.width() << "x" << letters.height()
            << " in the frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        EXPECT_GE(FirstLetterHeight(face, letters), libraryCapital);
    }
}

// What tesseract reads in the picture: black letters on white, four times
// as large and smoothed, as it reads best.
std::string Read(const QImage& caption)
{
    QImage plain = caption;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            plain.setPixel(x, y, Black(caption, x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    QImage large(plain.size() * 4 + QSize(40, 40), QImage::Format_RGB32);
    large.fill(Qt::white);
    {
        QPainter p(&large);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(QPoint(20, 20), plain.size() * 4), plain);
    }
    sktest::TempDir dir;
    const QString file = QString::fromStdString((dir / "caption.png").string());
    large.save(file, "PNG");
    QProcess ocr;
    ocr.start("tesseract", {file, "-", "-l", "pol", "--psm", "7"});
    ocr.waitForFinished(30000);
    return QString::fromUtf8(ocr.readAllStandardOutput()).trimmed().toStdString();
}

bool TesseractReadsPolish()
{
    if (QStandardPaths::findExecutable("tesseract").isEmpty())
        return false;
    QProcess langs;
    langs.start("tesseract", {"--list-langs"});
    langs.waitForFinished(30000);
    return (langs.readAllStandardOutput() + langs.readAllStandardError()).split('\n').contains("pol");
}

TEST(Captions, OcrReadsEachCaption)
{
    if (!TesseractReadsPolish())
        GTEST_SKIP() << "tesseract with its Polish data (tesseract-ocr, tesseract-ocr-pol) is not installed";
    for (const CaptionFace& face : Faces()) {
        const QRect frame = FocusFrame(face);
        EXPECT_EQ(Read(face.normal.copy(frame)), face.caption);
    }
}

} // namespace
