// Every dialog template of the builder and all 30 of the message box, built
// as the user sees them: on the screen, nothing on top of another control,
// no text cut, the high-resolution faces. The suite runs twice, once with
// QT_SCALE_FACTOR=2.
#include "screens_fixture.h"

#include "buttons/face_scale.h"
#include "buttons/guzik_button.h"
#include "ui/bwcc.h"
#include "ui/dialog.h"
#include "ui/images.h"
#include "ui/standard_controls.h"
#include "ui/wrapped_text.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QFile>
#include <QScreen>

namespace {

using sktest::EveryScreen;
using sktest::Screen;

bool IsShade(const QWidget* control)
{
    return dynamic_cast<const ui::BorShade*>(control) != nullptr;
}

TEST(Screens, EveryDialogShowsWholeOnTheScreen)
{
    const QRect screenArea = QGuiApplication::primaryScreen()->availableGeometry();
    for (Screen& screen : EveryScreen()) {
        ui::Dialog& dialog = *screen.dialog;
        ASSERT_TRUE(dialog.IsValid()) << screen.name << ": " << dialog.ErrorText();
        const QRect frame = dialog.frameGeometry();
        EXPECT_TRUE(screenArea.contains(frame))
            << screen.name << " at " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
            << " on " << screenArea.width() << "x" << screenArea.height();
        const QRect client = dialog.ClientArea()->rect();
        const auto& controls = dialog.Controls();
        for (size_t i = 0; i < controls.size(); ++i) {
            QWidget* a = controls[i];
            if (IsShade(a) || a->isHidden())
                continue;
            EXPECT_TRUE(client.contains(a->geometry()))
                << screen.name << ": control " << ui::ControlId(a) << " reaches out of the dialog";
            for (size_t k = i + 1; k < controls.size(); ++k) {
                QWidget* b = controls[k];
                if (IsShade(b) || b->isHidden())
                    continue;
                EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                    << screen.name << ": controls " << ui::ControlId(a) << " and " << ui::ControlId(b)
                    << " lie on each other";
            }
        }
    }
}

// What a bitmap button is: the library's, or a picture button of the dialog
// module.
bool IsBitmapButton(QWidget* control)
{
    if (dynamic_cast<guzikbox::GuzikButton*>(control))
        return true;
    const auto* picture = dynamic_cast<ui::BorButton*>(control);
    return picture && !picture->IsBitmapStatic();
}

// Where a bitmap button shows: a picture button shows its face where it
// lies in the control.
QRect Shown(QWidget* button)
{
    if (const auto* picture = dynamic_cast<ui::BorButton*>(button))
        return picture->FaceRect().translated(button->pos());
    return button->geometry();
}

// A bitmap button touches another control when the other lies within 2
// dialog units of it; a frame or a line of a shade counts by its edges,
// the raised panels below everything do not count.
bool Touches(QRect button, QWidget* other, QSize gap)
{
    const QRect around = button.adjusted(-gap.width(), -gap.height(), gap.width(), gap.height());
    const QRect r = Shown(other);
    if (const auto* shade = dynamic_cast<const ui::BorShade*>(other)) {
        if (shade->Kind() < ui::BSS_GROUP || shade->Kind() > ui::BSS_VBUMP)
            return false;
        if (shade->Kind() == ui::BSS_GROUP && r.contains(around))
            return false; // well inside the frame
    }
    return r.intersects(around);
}

// No bitmap button touches another control or the dialog's edge: each
// keeps 2 dialog units.
TEST(Screens, BitmapButtonsKeepTheirDistanceFromOtherControlsAndTheEdge)
{
    for (Screen& screen : EveryScreen()) {
        ui::Dialog& dialog = *screen.dialog;
        const QSize gap = dialog.MapDialogRect(0, 0, 2, 2).size();
        const QRect inside = dialog.ClientArea()->rect().adjusted(gap.width(), gap.height(), -gap.width(),
                                                                  -gap.height());
        for (QWidget* button : dialog.Controls()) {
            if (!IsBitmapButton(button) || button->isHidden())
                continue;
            const int id = ui::ControlId(button);
            EXPECT_TRUE(inside.contains(Shown(button))) << screen.name << ": button " << id << " at the edge";
            for (QWidget* other : dialog.Controls()) {
                if (other == button || other->isHidden())
                    continue;
                EXPECT_FALSE(Touches(Shown(button), other, gap))
                    << screen.name << ": button " << id << " touches control " << ui::ControlId(other);
            }
        }
    }
}

// Word-wrapped texts show every line. (The packer wait grows to its text
// when it starts; its own tests show it.)
TEST(Screens, EveryTextFitsItsControl)
{
    for (Screen& screen : EveryScreen()) {
        if (screen.name == "STWORZ")
            continue;
        for (QWidget* control : screen.dialog->Controls()) {
            const auto* label = dynamic_cast<const ui::StaticControl*>(control);
            const ui::Style type = ui::ControlStyle(control) & ui::SS_TYPEMASK;
            if (!label || (type != ui::SS_LEFT && type != ui::SS_CENTER && type != ui::SS_RIGHT))
                continue;
            const bool mnemonic = !(ui::ControlStyle(control) & ui::SS_NOPREFIX);
            EXPECT_LE(ui::WrappedTextHeight(label->font(), label->width(), label->Text(), mnemonic), label->height())
                << screen.name << ": \"" << label->Text().toStdString() << "\" loses lines";
        }
    }
}

// However the desktop is scaled, a screen with 480 lines or more shows the
// high-resolution faces: the library's Polish ones and the builder's pictures.
TEST(Screens, FacesAreTheHighResolutionOnes)
{
    for (Screen& screen : EveryScreen())
        for (QWidget* control : screen.dialog->Controls()) {
            if (auto* button = dynamic_cast<guzikbox::GuzikButton*>(control)) {
                const int id = ui::ControlId(button);
                // The library's own face, else the builder's (an id of its own).
                const QString library = guzikbox::LibraryBitmapPath(1000 + id);
                const QString face = QFile::exists(library) ? library : guzikbox::ApplicationBitmapPath(1000 + id);
                const QImage normal = QImage(face).convertToFormat(QImage::Format_RGB32);
                ASSERT_FALSE(normal.isNull()) << screen.name << ": button " << id;
                EXPECT_EQ(button->FaceImage(guzikbox::Face::Normal), normal) << screen.name << ": button " << id;
                EXPECT_EQ(button->size(), QSize(65, 41)) << screen.name << ": button " << id;
            }
            if (auto* picture = dynamic_cast<ui::BorButton*>(control)) {
                EXPECT_TRUE(picture->HasBitmaps()) << screen.name << ": BorBtn " << ui::ControlId(picture);
            }
        }
}

// Whether the picture shows in the grab at about that place (a picture at
// half a pixel lands on one side or the other).
// Only what the control shows of the picture counts.
bool ShowsAt(const QImage& grab, const QImage& picture, QPoint at)
{
    for (int dy = 0; dy <= 1; ++dy)
        for (int dx = 0; dx <= 1; ++dx) {
            const QRect place = QRect(at + QPoint(dx, dy), picture.size()).intersected(grab.rect());
            if (grab.copy(place) == picture.copy(place.translated(-at - QPoint(dx, dy))))
                return true;
        }
    return false;
}

// On a screen scaled to 150 % or 200 % every face shows as the generator
// drew it for that scale, pixel for pixel, not scaled from the plain one.
TEST(Screens, FacesShowAsDrawnForTheScale)
{
    const double scale = QGuiApplication::primaryScreen()->devicePixelRatio();
    const auto picture = [scale](const std::string& stem) {
        return ui::LoadPictureForScale(stem, scale).toImage().convertToFormat(QImage::Format_RGB32);
    };
    for (Screen& screen : EveryScreen())
        for (QWidget* control : screen.dialog->Controls()) {
            const int id = ui::ControlId(control);
            const QImage grab = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
            if (auto* button = dynamic_cast<guzikbox::GuzikButton*>(control)) {
                const int face = 1000 + 2000 * static_cast<int>(button->FaceShown()) + id;
                const QString library = guzikbox::LibraryBitmapPath(face);
                const QImage drawn = picture((QFile::exists(library) ? library : guzikbox::ApplicationBitmapPath(face))
                                                 .chopped(4)
                                                 .toStdString());
                const int border = scale == 1 ? 1 : guzikbox::ScaledBorder(scale);
                EXPECT_TRUE(ShowsAt(grab, drawn, QPoint(border, border) - QPoint(1, 1)) ||
                            ShowsAt(grab, drawn, QPoint(border, border)))
                    << screen.name << ": button " << id;
            } else if (auto* bor = dynamic_cast<ui::BorButton*>(control); bor && bor->HasBitmaps()) {
                const int face = 1000 + 2000 * (bor->IsBitmapStatic() ? 0 : bor->CurrentFace()) + id;
                const std::string root = screen.dialog->Template().resourceRoot;
                const QImage drawn = picture(root + "bitmap/" + std::to_string(face));
                const QPoint at = (QPointF(bor->FaceRect().topLeft()) * scale).toPoint() - QPoint(1, 1);
                EXPECT_TRUE(ShowsAt(grab, drawn, at) || ShowsAt(grab, drawn, at + QPoint(1, 1)))
                    << screen.name << ": BorBtn " << id;
            }
        }
}

// The builder's pictures lie in its resources twice: the raw pixels that the
// programs load show what the PNG shows.
TEST(Pictures, EveryRawPictureShowsWhatItsPngShows)
{
    int compared = 0;
    for (const char* folder : {":/bitmap", ":/icon"})
        for (QDirIterator it(folder, {"*.png"}); it.hasNext();) {
            const QString png = it.next();
            const std::string stem = png.chopped(4).toStdString();
            const QImage raw = ui::LoadRawPicture(stem);
            ASSERT_FALSE(raw.isNull()) << stem;
            EXPECT_EQ(raw, QImage(png).convertToFormat(raw.format())) << stem;
            EXPECT_EQ(ui::LoadPicture(stem).toImage().convertToFormat(raw.format()), raw) << stem;
            ++compared;
        }
    EXPECT_GE(compared, 20);
    EXPECT_TRUE(ui::LoadRawPicture(":/bitmap/none").isNull());
    EXPECT_TRUE(ui::LoadPicture(":/bitmap/none").isNull());
}

} // namespace
