// Every dialog template of the builder and all 30 of the message box, built
// as the user sees them: on the screen, nothing on top of another control,
// no text cut, the high-resolution faces. The suite runs twice, once with
// QT_SCALE_FACTOR=2.
#include "screens_fixture.h"

#include "buttons/guzik_button.h"
#include "ui/bwcc.h"
#include "ui/dialog.h"
#include "ui/images.h"
#include "ui/standard_controls.h"
#include "ui/wrapped_text.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDirIterator>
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
        EXPECT_TRUE(screenArea.contains(frame)) << screen.name << " at " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height() << " on " << screenArea.width() << "x" << screenArea.height();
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
                const QImage normal = QImage(guzikbox::LibraryBitmapPath(1000 + id)).convertToFormat(QImage::Format_RGB32);
                EXPECT_EQ(button->FaceImage(guzikbox::Face::Normal), normal) << screen.name << ": button " << id;
                EXPECT_EQ(button->size(), QSize(65, 41)) << screen.name << ": button " << id;
            }
            if (auto* picture = dynamic_cast<ui::BorButton*>(control)) {
                EXPECT_TRUE(picture->HasBitmaps()) << screen.name << ": BorBtn " << ui::ControlId(picture);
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
