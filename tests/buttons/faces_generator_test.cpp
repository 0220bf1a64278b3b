// The committed bitmaps of libguzikbox are what the generator draws.
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>

namespace {

const QString kResources = QStringLiteral(SK_SOURCE_DIR "/buttons/resources");

// Gives the names relative to the root, so the lists of two trees can be compared. A missing
// folder adds nothing.
QStringList Pngs(const QString& root)
{
    QStringList files;
    for (const char* folder : {"bitmap", "icon", "cursor"})
        for (const QString& name : QDir(root + "/" + folder).entryList({"*.png"}, QDir::Files))
            files << QString(folder) + "/" + name;
    // The folders are visited in a fixed order, but sorting the whole list makes the result
    // independent of that.
    files.sort();
    return files;
}

} // namespace

TEST(FacesGenerator, RedrawsTheCommittedBitmaps)
{
    sktest::TempDir out;
    QProcess generator;
    generator.start(SK_BIN_DIR "/guzikbox-faces", {QString::fromStdString(out.str())});
    // False also when the program could not be started, so a missing generator stops the test
    // here.
    ASSERT_TRUE(generator.waitForFinished(60000));
    ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();

    const QString drawn = QString::fromStdString(out.str());
    // Comparing the lists first catches files that only one side has; the loop below goes through
    // the drawn ones and could not see a leftover.
    ASSERT_EQ(Pngs(drawn), Pngs(kResources));
    for (const QString& file : Pngs(drawn)) {
        const QImage fresh(drawn + "/" + file), committed(kResources + "/" + file);
        // Only the visible colours count: after conversion, a different order of palette entries
        // makes no difference. EXPECT lets the run name all the files that differ.
        EXPECT_EQ(fresh.convertToFormat(QImage::Format_RGB32), committed.convertToFormat(QImage::Format_RGB32))
            << file.toStdString() << " differs: run the guzikbox-faces-update target";
    }
    QFile freshQrc(drawn + "/guzikbox.qrc"), committedQrc(kResources + "/guzikbox.qrc");
    ASSERT_TRUE(freshQrc.open(QIODevice::ReadOnly));
    ASSERT_TRUE(committedQrc.open(QIODevice::ReadOnly));
    EXPECT_EQ(freshQrc.readAll(), committedQrc.readAll());
}

TEST(FacesGenerator, SizesAndSixteenColours)
{
    const int ids[] = {0, 1, 2, 3, 4, 5, 6, 7, 998, 999};
    // Also drawn for screens at 150 % and 200 %, filling a button of 65 x 41
    // (65 x 32) within its border: 98 x 62 pixels and 1 of border, 130 x 82
    // and 2.
    struct Scaled {
        const char* suffix;
        QSize high, low;
    };
    // The border is taken off twice: 98 x 62 less 2 gives 96 x 60, and 130 x 82 less 4 gives 126 x
    // 78. The low faces follow in the same way, 130 x 64 giving 126 x 60.
    for (const Scaled& scale :
         {Scaled{"", {63, 39}, {63, 30}}, Scaled{"@1.5x", {96, 60}, {96, 46}}, Scaled{"@2x", {126, 78}, {126, 60}}})
        for (const int first : {1000, 3000, 5000, 2000, 4000, 6000})
            for (int id : ids) {
                const QString file = QString("%1/bitmap/%2%3.png").arg(kResources).arg(first + id).arg(scale.suffix);
                const QImage face(file);
                ASSERT_FALSE(face.isNull()) << file.toStdString();
                // The series 1000, 3000 and 5000 leave 1000 when divided by 2000 and are the high
                // faces; 2000, 4000 and 6000 leave 0 and are the low ones.
                EXPECT_EQ(face.size(), first % 2000 == 1000 ? scale.high : scale.low) << file.toStdString();
                // An image without a palette has a colour count of 0 and would pass this check, so
                // the next line is needed too.
                EXPECT_LE(face.colorCount(), 16) << file.toStdString();
                EXPECT_GT(face.colorCount(), 0) << file.toStdString(); // a palette image
            }
    for (int icon : {1901, 1902, 1903, 1904})
        EXPECT_EQ(QImage(QString("%1/icon/%2.png").arg(kResources).arg(icon)).size(), QSize(48, 64));
    for (int icon : {2901, 2902, 2903, 2904})
        EXPECT_EQ(QImage(QString("%1/icon/%2.png").arg(kResources).arg(icon)).size(), QSize(46, 48));

    const QImage checker = QImage(kResources + "/bitmap/100.png").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(checker.size(), QSize(8, 8));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(checker.pixel(x, y), (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
}

TEST(FacesGenerator, UnderlinedLetterStandsApartFromTheDottedFrame)
{
    // In the pressed and focused faces of the captions with an underlined
    // letter, the lowest black row right of the picture is the frame's
    // dotted line: the underline must not run along it.
    for (int series : {3000, 5000, 4000, 6000}) {
        for (int id : {3, 4, 5, 6, 7}) {
            const QString file = QString("%1/bitmap/%2.png").arg(kResources).arg(series + id);
            const QImage face = QImage(file).convertToFormat(QImage::Format_RGB32);
            ASSERT_FALSE(face.isNull()) << file.toStdString();
            auto black = [&](int x, int y) { return face.pixel(x, y) == qRgb(0, 0, 0); };
            // The search goes upwards from the third row from the bottom and stops at the first
            // row with a black pixel. In a face 39 high it begins at row 36.
            int lowest = -1;
            for (int y = 2; y < face.height() - 2 && lowest < 0; ++y)
                for (int x = 25; x < face.width() - 3; ++x)
                    if (black(x, face.height() - 1 - y))
                        lowest = face.height() - 1 - y;
            ASSERT_GT(lowest, 0) << file.toStdString();
            int solidAt = -1; // an underline is three pixels or more
            // The limit keeps the third pixel of a run within the columns searched above: at width
            // 63, x ends at 57 and x + 2 at 59. Dots with gaps never give three in a row.
            for (int x = 25; x < face.width() - 5 && solidAt < 0; ++x)
                if (black(x, lowest) && black(x + 1, lowest) && black(x + 2, lowest))
                    solidAt = x;
            EXPECT_EQ(solidAt, -1) << file.toStdString() << ": solid run in row " << lowest;
        }
    }
}
