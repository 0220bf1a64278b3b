/*
 * Drives real GuzikButton widgets offscreen or in dialogs and compares what they paint with the
 * library's bitmaps. The first tests create single buttons on a plain parent, the next send mouse
 * and key input through a dialog that records each command, and the last load faces through the
 * resource editor's callback. Screen override, registered resources and editor callback are
 * process-wide state, so the tests that set them also take them back. Faces are compared without
 * the one-pixel border, which is checked separately.
 */
#include "buttons/button_core.h"
#include "buttons/guzik_button.h"
#include "support/temp_dir.h"
#include "ui/dialog.h"
#include "support/dialog_driver.h"
#include "ui/window_class.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QImage>
#include <QLibraryInfo>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QResource>
#include <QtTest/qtestspontaneevent.h>

#include <memory>
#include <vector>

using namespace guzikbox;

namespace {

// QImage equality also depends on the pixel format, so this and Grab both convert to RGB32;
// otherwise equal pictures could compare as different.
QImage LibraryFace(int number)
{
    return QImage(LibraryBitmapPath(number)).convertToFormat(QImage::Format_RGB32);
}

QImage Grab(QWidget* w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Cuts off the one-pixel border on each side, so a 65 x 41 button yields the 63 x 39 face that can
// be compared with a library bitmap.
QImage FaceArea(const QImage& grabbed)
{
    return grabbed.copy(1, 1, grabbed.width() - 2, grabbed.height() - 2);
}

// A grey window standing in for a dialog's client area.
struct Parent {
    QWidget widget;
    Parent() { widget.resize(300, 200); }
};

// Creates the button through the registered window class, as a dialog would, and returns null if
// the result is not a GuzikButton. The caller owns it and must declare it after its parent, so
// that it is destroyed before the parent deletes its remaining children.
std::unique_ptr<GuzikButton> MakeButton(QWidget* parent, int id, ui::Style style = 0,
                                        QRect rect = QRect(30, 40, 37, 25))
{
    ui::ControlCreateInfo info;
    info.id = id;
    info.style = ui::WS_CHILD | ui::WS_VISIBLE | style;
    info.parent = parent;
    info.rect = rect;
    QWidget* w = ui::CreateControl(kClassName, info);
    return std::unique_ptr<GuzikButton>(dynamic_cast<GuzikButton*>(w));
}

// Holds a pretended screen for one scope, and the destructor clears it even when an ASSERT leaves
// the test early. Overrides do not nest: the inner one's end removes the outer one's values too.
class ScreenOverride {
public:
    ScreenOverride(int lines, int colours) { SetScreenForTesting(std::make_pair(lines, colours)); }
    ~ScreenOverride() { SetScreenForTesting(std::nullopt); }
};

// Looks at the outermost ring of pixels only: top and bottom rows first, then left and right
// columns.
bool AllBorderPixels(const QImage& image, QRgb colour)
{
    for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, 0) != colour || image.pixel(x, image.height() - 1) != colour)
            return false;
    for (int y = 0; y < image.height(); ++y)
        if (image.pixel(0, y) != colour || image.pixel(image.width() - 1, y) != colour)
            return false;
    return true;
}

// A press and release as the window system delivers them (spontaneous), so
// that Qt applies the widget's focus policy as it does for a user's click.
void UserClick(QWidget* widget, QPoint at)
{
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The buttons argument is the state after the event, so the left button is listed as held
        // on the press and no longer on the release.
        const bool press = type == QEvent::MouseButtonPress;
        QMouseEvent event(type, QPointF(at), QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::LeftButton,
                          press ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QSpontaneKeyEvent::setSpontaneous(&event);
        qApp->notify(widget, &event); // sendEvent would clear the spontaneous mark
    }
}

} // namespace

TEST(GuzikButton, ClassIsRegisteredWhenTheLibraryIsLoaded)
{
    // Nothing in this test registers the class, so it must already be there; the second spelling
    // shows that the name is matched without regard to case.
    EXPECT_TRUE(ui::IsWindowClassRegistered("Guzikbox"));
    EXPECT_TRUE(ui::IsWindowClassRegistered("GUZIKBOX"));
}

TEST(GuzikButton, FacesAndSizeByIdAndScreen)
{
    struct Case {
        int id, lines, colours;
        QSize size;
        int normal, pressed, focused; // library bitmaps shown
        const char* name;             // what a screen reader says: the face's caption
    };
    const std::vector<Case> cases = {
        {1, 480, 16, {65, 41}, 1001, 3001, 5001, "OK"},     // 640 x 480, 16 colours
        {2, 350, 16, {65, 32}, 2002, 4002, 6002, "Cancel"}, // 350 lines
        {2, 480, 16, {65, 41}, 1002, 3002, 5002, "Anuluj"},
        {6, 480, 2, {65, 32}, 2006, 4006, 6006, "Yes"}, // 2 colours
        {998, 768, 1 << 24, {65, 41}, 1998, 3998, 5998, "Pomoc"},
        {500, 480, 16, {65, 41}, 1000, 3000, 5000, "NO BITMAP"}, // no face anywhere
        {500, 350, 16, {65, 32}, 2000, 4000, 6000, "NO BITMAP"},
        {999, 480, 16, {65, 41}, 1999, 3999, 5999, ""}, // the empty face
    };
    Parent parent;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Must come before the button is made, so that the override is in force while the button
        // is created.
        ScreenOverride screen(c.lines, c.colours);
        auto button = MakeButton(&parent.widget, c.id);
        ASSERT_TRUE(button);
        // The 37 x 25 rectangle asked for in MakeButton gives only the position; the size comes
        // from the face.
        EXPECT_EQ(button->size(), c.size);
        EXPECT_EQ(button->pos(), QPoint(30, 40)); // top-left kept
        EXPECT_EQ(button->FaceImage(Face::Normal), LibraryFace(c.normal));
        EXPECT_EQ(button->FaceImage(Face::Pressed), LibraryFace(c.pressed));
        EXPECT_EQ(button->FaceImage(Face::Focused), LibraryFace(c.focused));
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(button.get());
        ASSERT_TRUE(iface);
        EXPECT_EQ(iface->role(), QAccessible::PushButton);
        EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), c.name);
    }
}

TEST(GuzikButton, EmptyFaceShowsNoPictureAndNoCaption)
{
    Parent parent;
    auto button = MakeButton(&parent.widget, 999);
    // Inside its edge the face is all ground.
    const QImage face = button->FaceImage(Face::Normal);
    for (int y = 4; y < face.height() - 4; ++y)
        for (int x = 4; x < face.width() - 4; ++x)
            ASSERT_EQ(face.pixel(x, y), qRgb(192, 192, 192)) << x << "," << y;
    // "NO BITMAP" faces do have a caption there.
    auto missing = MakeButton(&parent.widget, 500);
    const QImage noBitmap = missing->FaceImage(Face::Normal);
    // Counts pure black pixels, each comparison adding 0 or 1. The minimum of 20 asks for a real
    // caption, not a stray dot.
    int dark = 0;
    for (int y = 4; y < noBitmap.height() - 4; ++y)
        for (int x = 4; x < noBitmap.width() - 4; ++x)
            dark += noBitmap.pixel(x, y) == qRgb(0, 0, 0);
    EXPECT_GT(dark, 20);
}

TEST(GuzikButton, ApplicationSuppliesFacesForItsOwnIdsOnly)
{
    // An application resource root with faces 1309, 3309 and 5309 and an
    // attempt at replacing the library's 1001.
    const QString rcc = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + "/rcc";
    if (!QFile::exists(rcc))
        GTEST_SKIP() << "rcc not found";
    sktest::TempDir dir;
    const QDir root(QString::fromStdString(dir.str()));
    root.mkpath("bitmap");
    QStringList entries;
    // Height and colour both depend on the number, so each picture can be told apart: 1309 is 21
    // high with red 29, 3309 is 23 high with red 237. The heights also reveal which of the faces
    // sets the button's size.
    for (int n : {1309, 3309, 5309, 1001}) {
        QImage face(40, 20 + n / 1000, QImage::Format_RGB32);
        face.fill(QColor(n % 256, 100, 50));
        face.save(root.filePath(QString("bitmap/%1.png").arg(n)));
        entries << QString("<file>bitmap/%1.png</file>").arg(n);
    }
    QFile qrc(root.filePath("app.qrc"));
    ASSERT_TRUE(qrc.open(QIODevice::WriteOnly));
    qrc.write(("<RCC><qresource prefix=\"/\">" + entries.join("") + "</qresource></RCC>").toUtf8());
    // Closing writes out the buffered text; rcc runs as a separate process and reads the file from
    // disk.
    qrc.close();
    const QString binary = root.filePath("app.rcc");
    ASSERT_EQ(QProcess::execute(rcc, {"-binary", qrc.fileName(), "-o", binary}), 0);
    ASSERT_TRUE(QResource::registerResource(binary));

    Parent parent;
    // The resources have to be registered before this button is created, since it is expected to
    // have found 1309 among them.
    auto own = MakeButton(&parent.widget, 309);
    EXPECT_EQ(own->FaceImage(Face::Normal), QImage(ApplicationBitmapPath(1309)).convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(own->size(), QSize(42, 25)); // the application's pressed face (40 x 23) + 2
    auto ok = MakeButton(&parent.widget, 1);
    EXPECT_EQ(ok->FaceImage(Face::Normal), LibraryFace(1001)); // the library wins
    // Registration holds for the whole process, so without this later tests would still find these
    // faces. It also has to go before the temporary directory with the file does.
    QResource::unregisterResource(binary);
}

TEST(GuzikButton, DrawsBorderAndFace)
{
    // No screen override is active here, so the expected 1001 and 1002 presume a screen with at
    // least 480 lines and 16 colours.
    Parent parent;
    auto plain = MakeButton(&parent.widget, 1);
    auto def = MakeButton(&parent.widget, 2, ui::BS_DEFPUSHBUTTON);
    parent.widget.show();
    const QImage plainImage = Grab(plain.get());
    const QImage defImage = Grab(def.get());
    EXPECT_TRUE(AllBorderPixels(plainImage, qRgb(255, 255, 255)));
    EXPECT_TRUE(AllBorderPixels(defImage, qRgb(0, 0, 0)));
    EXPECT_EQ(FaceArea(plainImage), LibraryFace(1001));
    EXPECT_EQ(FaceArea(defImage), LibraryFace(1002));

    // BM_SETSTYLE with BS_PUSHBUTTON: the border turns white.
    def->SetButtonStyle(ui::BS_PUSHBUTTON);
    EXPECT_TRUE(AllBorderPixels(Grab(def.get()), qRgb(255, 255, 255)));
    // The dialog code has to follow the style change as well: the button, created as the default
    // one, now reports itself as an ordinary push button.
    EXPECT_EQ(def->GetDlgCode(), ui::DLGC_BUTTON | ui::DLGC_UNDEFPUSHBUTTON);
}

TEST(GuzikButton, DisabledLookIsTheFaceThroughTheCheckerboard)
{
    Parent parent;
    auto button = MakeButton(&parent.widget, 6, ui::WS_DISABLED);
    parent.widget.show();
    EXPECT_TRUE(button->StateBits() & kStateDisabled);
    const QImage face = LibraryFace(1006);
    const QImage checker = LibraryFace(100);
    // Rebuilds the disabled picture pixel by pixel. The 8 x 8 checkerboard repeats from the
    // window's corner while the face starts at (1, 1), so window pixel (9, 1) takes checker pixel
    // (1, 1) and face pixel (8, 0). Where the checker is black the face shows through, elsewhere
    // the ground is grey.
    auto expectDisabledLook = [&](const QImage& image) {
        int throughFace = 0;
        for (int y = 1; y < image.height() - 1; ++y)
            for (int x = 1; x < image.width() - 1; ++x) {
                const bool black = checker.pixel(x % 8, y % 8) == qRgb(0, 0, 0);
                // Masking with 192 keeps the top two bits of each colour: white 255 becomes 192,
                // the same as the ground, while black stays black.
                const QRgb expected = black ? (0xFF000000u | (face.pixel(x - 1, y - 1) & qRgb(192, 192, 192)))
                                            : qRgb(192, 192, 192);
                // An ASSERT inside a lambda leaves only the lambda, so one wrong pixel ends this
                // comparison and the rest of the test still runs.
                ASSERT_EQ(image.pixel(x, y), expected) << x << "," << y;
                // Counts only pixels that differ from the ground; without this a picture that is
                // grey all over could match a blank face unnoticed.
                throughFace += black && expected != qRgb(192, 192, 192);
            }
        EXPECT_GT(throughFace, 20); // the caption and the check mark show through
    };
    expectDisabledLook(Grab(button.get()));

    button->setEnabled(true);
    EXPECT_FALSE(button->StateBits() & kStateDisabled);
    EXPECT_EQ(FaceArea(Grab(button.get())), face);
    // Disabling at run time has to give the same picture as being created with WS_DISABLED.
    button->setEnabled(false);
    expectDisabledLook(Grab(button.get()));
}

// ---- in a dialog ---------------------------------------------------------------

namespace {

// A default button, a button whose "&N" supplies the Alt letter, and an edit field that can hold
// the focus without being a button. Positions and sizes are in dialog units, which MapDialogRect
// turns into pixels.
ui::DialogTemplate TwoButtons()
{
    ui::DialogTemplate t;
    t.name = "GUZIKI";
    t.cx = 160;
    t.cy = 60;
    t.className = "BorDlg";
    t.caption = "Guziki";
    t.controls = {
        {1, "Guzikbox", "", 10, 20, 37, 25, ui::WS_TABSTOP | ui::BS_DEFPUSHBUTTON},
        {7, "Guzikbox", "&N", 60, 20, 37, 25, ui::WS_TABSTOP},
        {101, "edit", "", 110, 20, 40, 12, ui::WS_TABSTOP | ui::WS_BORDER},
    };
    return t;
}

// Records each command with what the button showed when it came.
class RecordingDialog : public ui::Dialog {
public:
    RecordingDialog() : Dialog(nullptr, TwoButtons()) {}
    struct Command {
        int id, code;
        Face face;
        QImage look;
    };
    std::vector<Command> commands;
    // When set, OnCommand deletes the button while that button is still in the middle of
    // delivering its click.
    bool deleteOnClick = false;

    void OnCommand(int id, int code) override
    {
        if (id == 101)
            return; // the edit field's notifications
        auto* button = ControlAs<GuzikButton>(id);
        // The grab is taken inside the handler, so it holds what the button paints at the moment
        // the command arrives. Face and picture are stored as copies and stay valid after the
        // button is deleted below.
        commands.push_back({id, code, button ? button->FaceShown() : Face::Normal, button ? Grab(button) : QImage()});
        if (deleteOnClick && button)
            delete button;
    }
};

// Shows a fresh dialog for each test. The two button pointers belong to the dialog and must not be
// deleted by the fixture; a test that lets the dialog delete a button must not use its pointer
// afterwards.
struct DialogFixture : ::testing::Test {
    RecordingDialog dialog;
    GuzikButton* ok = nullptr;
    GuzikButton* no = nullptr;

    void SetUp() override
    {
        dialog.ShowModeless();
        ASSERT_TRUE(ui::test::WaitUntil([&] { return dialog.isVisible(); }));
        dialog.activateWindow();
        // The result is ignored on purpose of the flow: a platform that never activates the window
        // still gets to run the tests, whereas visibility above is required.
        ui::test::WaitUntil([&] { return dialog.isActiveWindow(); }, 1000);
        ok = dialog.ControlAs<GuzikButton>(1);
        no = dialog.ControlAs<GuzikButton>(7);
        ASSERT_TRUE(ok && no);
    }
};

} // namespace

TEST_F(DialogFixture, ButtonsResizeInTheTemplatesPlace)
{
    EXPECT_EQ(ok->size(), QSize(65, 41));
    // Only the top-left corner is compared, because the button replaces the template's 37 x 25
    // units with the size of its face.
    EXPECT_EQ(ok->pos(), dialog.MapDialogRect(10, 20, 37, 25).topLeft());
    EXPECT_EQ(no->pos(), dialog.MapDialogRect(60, 20, 37, 25).topLeft());
}

TEST_F(DialogFixture, ClickReachesTheDialogAfterTheButtonDrewItselfReleased)
{
    ui::test::MousePress(no, QPoint(10, 10));
    EXPECT_EQ(no->FaceShown(), Face::Pressed);
    // A press alone sends nothing; the command belongs to the release.
    EXPECT_TRUE(dialog.commands.empty());
    ui::test::MouseRelease(no, QPoint(10, 10));
    // No events are processed between the release and this check, so a command that was merely
    // posted would fail here.
    ASSERT_EQ(dialog.commands.size(), 1u); // synchronously
    EXPECT_EQ(dialog.commands[0].id, 7);
    EXPECT_EQ(dialog.commands[0].code, ui::BN_CLICKED);
    EXPECT_NE(dialog.commands[0].face, Face::Pressed);
    // After the release the button may show the normal or the focused face, so the picture is
    // compared with whichever one it reported.
    EXPECT_EQ(FaceArea(dialog.commands[0].look), no->FaceImage(dialog.commands[0].face));
}

TEST_F(DialogFixture, PressOnTheBorderDoesNothing)
{
    // Makes sure the focus starts on the other button; otherwise the later check that it has not
    // moved would prove nothing.
    ASSERT_EQ(dialog.FocusedControlId(), 1);
    UserClick(no, QPoint(0, 0));
    // The button is 65 x 41, so (64, 40) is its last pixel, on the border opposite to (0, 0).
    UserClick(no, QPoint(64, 40));
    EXPECT_TRUE(dialog.commands.empty());
    EXPECT_FALSE(no->StateBits() & kStateTracking);
    // Nor does it take the focus or the default frame.
    EXPECT_EQ(dialog.FocusedControlId(), 1);
    EXPECT_FALSE(no->StateBits() & (kStateFocus | kStateDefault));
    EXPECT_TRUE(ok->StateBits() & kStateDefault);
    // One pixel further in the face begins, and the same kind of click now sends a command and
    // moves the focus.
    UserClick(no, QPoint(1, 1));
    EXPECT_EQ(dialog.commands.size(), 1u);
    EXPECT_EQ(dialog.FocusedControlId(), 7);
}

TEST_F(DialogFixture, DragOutAndBackWithRealEvents)
{
    ui::test::MousePress(ok, QPoint(20, 20));
    // With a width of 65, x = 90 lies outside. A release there cancels the click, while coming
    // back to (20, 20) before the release presses the button again.
    ui::test::MouseMove(ok, QPoint(90, 20));
    EXPECT_NE(ok->FaceShown(), Face::Pressed);
    ui::test::MouseRelease(ok, QPoint(90, 20));
    EXPECT_TRUE(dialog.commands.empty());
    ui::test::MousePress(ok, QPoint(20, 20));
    ui::test::MouseMove(ok, QPoint(90, 20));
    ui::test::MouseMove(ok, QPoint(20, 20));
    EXPECT_EQ(ok->FaceShown(), Face::Pressed);
    ui::test::MouseRelease(ok, QPoint(20, 20));
    ASSERT_EQ(dialog.commands.size(), 1u);
    EXPECT_EQ(dialog.commands[0].id, 1);
}

TEST_F(DialogFixture, DoubleClickGivesTwoClicks)
{
    ui::test::DoubleClick(no, QPoint(10, 10));
    // Qt delivers the second press of a double click as its own event type, so the button has to
    // treat that as a press as well to reach two commands.
    ASSERT_EQ(dialog.commands.size(), 2u);
    EXPECT_EQ(dialog.commands[1].id, 7);
}

TEST_F(DialogFixture, SpaceBarHeldWithAutoRepeatClicksOnce)
{
    no->setFocus();
    ASSERT_TRUE(ui::test::WaitUntil([&] { return no->hasFocus(); }, 1000));
    ui::test::KeyDown(no, Qt::Key_Space);
    // The last argument marks the key as auto-repeated. The button has to stay pressed without
    // sending anything until the key is released.
    ui::test::KeyDown(no, Qt::Key_Space, Qt::NoModifier, true);
    EXPECT_EQ(no->GetState(), 1);
    EXPECT_TRUE(dialog.commands.empty());
    ui::test::KeyUp(no, Qt::Key_Space);
    ASSERT_EQ(dialog.commands.size(), 1u);
    EXPECT_EQ(dialog.commands[0].id, 7);
    EXPECT_EQ(no->GetState(), 0);
}

TEST_F(DialogFixture, EnterPressesTheDefaultButton)
{
    // The focus must be off the buttons, so that Enter reaches the default button by way of the
    // dialog and not because that button has the focus.
    dialog.SetFocusTo(101); // the edit field
    ASSERT_TRUE(ui::test::WaitUntil([&] { return dialog.FocusedControlId() == 101; }, 1000));
    ui::test::PressKey(dialog, Qt::Key_Return);
    ASSERT_EQ(dialog.commands.size(), 1u);
    EXPECT_EQ(dialog.commands[0].id, 1);
}

TEST_F(DialogFixture, AltAndTheUnderlinedLetterClick)
{
    ui::test::PressKey(dialog, Qt::Key_N, Qt::AltModifier);
    ASSERT_TRUE(ui::test::WaitUntil([&] { return !dialog.commands.empty(); }));
    // The wait ends with the first command; this check then rules out that the shortcut clicked
    // twice.
    ASSERT_EQ(dialog.commands.size(), 1u);
    EXPECT_EQ(dialog.commands[0].id, 7);
}

TEST_F(DialogFixture, TheDialogMayDeleteTheButtonOnItsClick)
{
    dialog.deleteOnClick = true;
    // QPointer turns null when the widget is destroyed, so the deletion can be checked without
    // touching the pointer in the fixture, which dangles after the click.
    QPointer<QWidget> watched = no;
    ui::test::Click(no, QPoint(10, 10));
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(dialog.commands.size(), 1u);
}

// ---- inside the resource editor -------------------------------------------------

namespace {

// A 4-bit device-independent bitmap of w x h pixels, all of colour (r, g, b).
std::vector<std::uint8_t> SolidDib(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                   std::uint32_t headerSize = 40)
{
    // The block is a 40-byte header, 16 palette entries of 4 bytes and the pixel rows. The
    // headerSize argument changes only the size field, never the bytes laid out, so a wrong value
    // gives a block that contradicts itself.
    std::vector<std::uint8_t> block(40, 0);
    // Stores the value with its lowest byte first, as the format demands, whatever the byte order
    // of the machine.
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            block[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put32(0, headerSize);
    put32(4, static_cast<std::uint32_t>(w));
    put32(8, static_cast<std::uint32_t>(h));
    block[12] = 1;
    block[14] = 4;
    for (int i = 0; i < 16; ++i)
        block.insert(block.end(), {b, g, r, 0}); // every entry the same colour
    // Rows are padded to 4 bytes: 50 pixels of 4 bits are 200 bits, rounded up to 7 words or 28
    // bytes. With 30 rows the block is 40 + 64 + 840 = 944 bytes. The zero pixels select palette
    // entry 0.
    const std::size_t row = ((w * 4 + 31) / 32) * 4;
    block.resize(block.size() + row * h, 0);
    return block;
}

// The class name is the only thing that varies, so any difference between the two dialogs in the
// test below comes from it.
ui::DialogTemplate EditedDialog(const char* className)
{
    ui::DialogTemplate t;
    t.name = "EDYTOR";
    t.cx = 200;
    t.cy = 80;
    t.className = className;
    t.controls = {{500, "Guzikbox", "", 10, 10, 37, 25, ui::WS_TABSTOP},
                  {1, "Guzikbox", "", 60, 10, 37, 25, ui::WS_TABSTOP}};
    return t;
}

} // namespace

TEST(GuzikButtonInEditor, FacesComeFromTheEditedFile)
{
    std::vector<unsigned> asked;
    // Answers for 1500 and 3500 and returns an empty block for other names, which makes the button
    // fall back to the library.
    SetEditorLoadCallback([&](unsigned type, unsigned name) -> std::vector<std::uint8_t> {
        EXPECT_EQ(type, kRtBitmap);
        asked.push_back(name);
        if (name == 1500)
            return SolidDib(50, 30, 0, 0, 255);
        if (name == 3500)
            return SolidDib(50, 30, 255, 0, 0, 12); // not a 40-byte header
        return {};
    });

    ui::Dialog editor(nullptr, EditedDialog(kEditorWindowClass));
    ASSERT_TRUE(editor.IsValid()) << editor.ErrorText();
    auto* own = editor.ControlAs<GuzikButton>(500);
    auto* ok = editor.ControlAs<GuzikButton>(1);
    ASSERT_TRUE(own && ok);
    EXPECT_TRUE(InResourceEditor(own));
    QImage blue(50, 30, QImage::Format_RGB32);
    blue.fill(qRgb(0, 0, 255));
    EXPECT_EQ(own->FaceImage(Face::Normal), blue);
    EXPECT_EQ(own->FaceImage(Face::Pressed), LibraryFace(3000)); // refused: "NO BITMAP"
    EXPECT_EQ(own->FaceImage(Face::Focused), LibraryFace(5000));
    // The size comes from the pressed face, here the library's 3000; the editor's 50 x 30 normal
    // face would have given 52 x 32.
    EXPECT_EQ(own->size(), QSize(65, 41));
    EXPECT_EQ(ok->FaceImage(Face::Normal), LibraryFace(1001));
    // Button 1 leaves no trace in this list because the library has its faces, and each missing
    // face of button 500 is asked for once, in the order normal, pressed, focused.
    EXPECT_EQ(asked, (std::vector<unsigned>{1500, 3500, 5500})); // the library's own first

    // Elsewhere the editor is not asked.
    asked.clear();
    ui::Dialog plain(nullptr, EditedDialog("BorDlg"));
    auto* elsewhere = plain.ControlAs<GuzikButton>(500);
    ASSERT_TRUE(elsewhere);
    EXPECT_FALSE(InResourceEditor(elsewhere));
    EXPECT_EQ(elsewhere->FaceImage(Face::Normal), LibraryFace(1000));
    EXPECT_TRUE(asked.empty());
    // The callback refers to the local vector, so it must be gone before that vector is.
    SetEditorLoadCallback(nullptr);
}
