/*
 * Checks the look and behaviour of the BWCC-style dialogs and controls. Each test builds a dialog
 * from a template whose positions are in dialog units, renders its client area to an image and
 * compares pixels at places worked out from the controls' real geometry. Where behaviour matters
 * too, simulated mouse and key events drive the controls and a counter on BN_CLICKED records the
 * outcome. An image is a snapshot, so a test grabs anew after each change of state. Button faces
 * come from numbered PNG files that the tests write below a temporary resource root.
 */
#include "ui/bwcc.h"
#include "ui/control_objects.h"
#include "ui/dialog.h"
#include "support/dialog_driver.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>

namespace {

using namespace ui;

// grab() renders the widget with its children even when the dialog was never shown, so tests of
// plain looks need no show(). Coordinates in the result start at the client area's corner.
QImage GrabClient(Dialog& dialog)
{
    return dialog.ClientArea()->grab().toImage();
}

// A pixel of a control, in the control's own coordinates, as the dialog shows it.
QColor PixelOf(const QImage& client, QWidget* control, int x, int y)
{
    // Negative coordinates count back from the far edge: in a control 40 wide, x = -1 gives 39,
    // the last column. geometry() is relative to the parent, so the control must be a direct child
    // of the client area.
    const QPoint at = control->geometry().topLeft() +
                      QPoint(x < 0 ? control->width() + x : x, y < 0 ? control->height() + y : y);
    return client.pixelColor(at);
}

// Both ends of a QRect are inclusive, hence the <= in the loops. A match adds 1, a miss 0. The
// area must lie within the image.
int CountPixels(const QImage& image, const QRect& area, const std::function<bool(QColor)>& match)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += match(image.pixelColor(x, y));
    return n;
}

// Greys, black and white have equal channels, so none can be above 120 in green and below 90 in
// red and blue. The ground, text and borders therefore never count as part of the mark.
bool Greenish(QColor c)
{
    return c.green() > 120 && c.red() < 90 && c.blue() < 90;
}
// The same idea for red: with equal channels nothing can pass both the lower bound of 150 and the
// upper bound of 80.
bool Reddish(QColor c)
{
    return c.red() > 150 && c.green() < 80 && c.blue() < 80;
}
bool Dark(QColor c)
{
    // Lightness runs from 0 to 255 and is the mean of the strongest and weakest channel. Pure red
    // gives 127, so a coloured mark is not dark, while black text is.
    return c.lightness() < 60;
}

// Puts a one-colour picture where the dialog looks for it: number 1310 becomes
// root/bitmap/1310.png. The folder may exist already, so a test can call this repeatedly for one
// root.
void WriteBitmap(const std::filesystem::path& root, int number, QSize size, QColor colour)
{
    std::filesystem::create_directories(root / "bitmap");
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(QString::fromStdString((root / "bitmap" / (std::to_string(number) + ".png")).string())));
}

TEST(BwccTest, BorDlgHasTheGreyGroundAPlainDialogTheWhiteOne)
{
    // The class name is in lower case here and in mixed case in other tests; both spellings must
    // give the grey dialog.
    Dialog grey(nullptr, DialogTemplate{.cx = 40, .cy = 20, .className = "bordlg"});
    Dialog plain(nullptr, DialogTemplate{.cx = 40, .cy = 20});
    EXPECT_EQ(GrabClient(grey).pixelColor(5, 5), kBwccGround);
    EXPECT_EQ(GrabClient(plain).pixelColor(5, 5), QColor(Qt::white));
}

TEST(BwccTest, ShadesDrawRaisedPanelsRecessedFramesAndLines)
{
    // The four shades do not overlap: the first three end at y = 40 and the panel starts at 50.
    // Each can thus be probed without another one painting over it.
    const DialogTemplate shades{.cx = 200,
                                .cy = 100,
                                .className = "BorDlg",
                                .controls = {
                                    {11, "BorShade", "", 10, 10, 40, 30, WS_CHILD | WS_VISIBLE | 0x8001},
                                    {12, "BorShade", "", 60, 10, 40, 2, WS_CHILD | WS_VISIBLE | WS_GROUP | BSS_HDIP},
                                    {13, "BorShade", "", 110, 10, 4, 30, BSS_VBUMP},
                                    {14, "borshade", "", 0, 50, 200, 50, 0x8006},
                                }};
    Dialog dialog(nullptr, shades);
    const QImage image = GrabClient(dialog);

    // Light falls from the upper left: a recessed shape is dark along its top and left edges and
    // light along the bottom and right.
    QWidget* recessed = dialog.Control(11);
    EXPECT_EQ(PixelOf(image, recessed, 0, 0), kBwccShadow);
    EXPECT_EQ(PixelOf(image, recessed, -1, -1), kBwccLight);
    EXPECT_EQ(PixelOf(image, recessed, 10, 10), kBwccGround) << "a frame leaves the ground inside";

    QWidget* dip = dialog.Control(12);
    // The line is two pixels thick in the middle of the control, whatever height the dialog units
    // map to. With a height of 4, y is 1, so rows 1 and 2 are compared.
    const int y = dip->height() / 2 - 1;
    EXPECT_EQ(PixelOf(image, dip, 5, y), kBwccShadow);
    EXPECT_EQ(PixelOf(image, dip, 5, y + 1), kBwccLight);

    QWidget* bump = dialog.Control(13);
    // The upright line is found in the same way across the width. A bump has the light column
    // first, the reverse of the dip above.
    const int x = bump->width() / 2 - 1;
    EXPECT_EQ(PixelOf(image, bump, x, 5), kBwccLight);
    EXPECT_EQ(PixelOf(image, bump, x + 1, 5), kBwccShadow);

    // A raised panel swaps the edge colours of the recessed frame, while its inside keeps the
    // colour of the ground.
    QWidget* panel = dialog.Control(14);
    EXPECT_EQ(PixelOf(image, panel, 0, 0), kBwccLight);
    EXPECT_EQ(PixelOf(image, panel, -1, -1), kBwccShadow);
    EXPECT_EQ(PixelOf(image, panel, 20, 20), kBwccGround);
}

TEST(BwccTest, BorBtnOwnOkAndCancelFacesForIdsOneAndTwo)
{
    // No resourceRoot is given, so the buttons find no pictures and must draw the faces that
    // belong to ids 1 and 2 themselves.
    const DialogTemplate buttons{.cx = 120,
                                 .cy = 40,
                                 .className = "BorDlg",
                                 .controls = {
                                     {1, "BorBtn", "Button", 5, 5, 50, 25, WS_TABSTOP | BS_DEFPUSHBUTTON},
                                     {2, "BorBtn", "Button", 65, 5, 50, 25, WS_TABSTOP},
                                 }};
    Dialog dialog(nullptr, buttons);
    auto* ok = dialog.ControlAs<BorButton>(1);
    auto* cancel = dialog.ControlAs<BorButton>(2);
    ASSERT_TRUE(ok && cancel);
    EXPECT_FALSE(ok->HasBitmaps());
    EXPECT_TRUE(ok->IsDefault());
    const QImage image = GrabClient(dialog);
    const QRect okArea = ok->geometry();
    const QRect cancelArea = cancel->geometry();
    EXPECT_GT(CountPixels(image, okArea, Greenish), 10) << "a green check mark";
    EXPECT_EQ(CountPixels(image, okArea, Reddish), 0);
    EXPECT_GT(CountPixels(image, cancelArea, Reddish), 10) << "a red X";
    EXPECT_EQ(CountPixels(image, cancelArea, Greenish), 0);
    EXPECT_EQ(image.pixelColor(okArea.topLeft()), QColor(Qt::black));
    // One pixel in from the corner tells the borders apart: on the default button the second ring
    // is black there, on the other button that pixel already belongs to the face.
    EXPECT_EQ(image.pixelColor(okArea.topLeft() + QPoint(1, 1)), QColor(Qt::black)) << "default: double border";
    EXPECT_NE(image.pixelColor(cancelArea.topLeft() + QPoint(1, 1)), QColor(Qt::black));
}

TEST(BwccTest, BorBtnShowsTheModulesFacesByState)
{
    sktest::TempDir dir;
    const QSize size(30, 20);
    // The picture's number is the control's id plus a base for the state: 1000 normal, 3000
    // pressed, 5000 focused. Button 310 thus uses 1310, 3310 and 5310, and the BBS_BITMAP control
    // 5101 shows 1000 + 5101 = 6101.
    WriteBitmap(dir.path(), 1310, size, Qt::blue);  // normal
    WriteBitmap(dir.path(), 3310, size, Qt::red);   // pressed
    WriteBitmap(dir.path(), 5310, size, Qt::green); // focused
    WriteBitmap(dir.path(), 6101, QSize(12, 8), Qt::magenta);
    const DialogTemplate buttons{.cx = 120,
                                 .cy = 40,
                                 .className = "BorDlg",
                                 .controls =
                                     {
                                         {310, "BorBtn", "Button", 5, 5, 20, 14, WS_TABSTOP},
                                         {5101, "BorBtn", "", 60, 5, 20, 14, WS_CHILD | WS_VISIBLE | BBS_BITMAP},
                                         {7, "edit", "", 60, 25, 40, 12, WS_TABSTOP | WS_BORDER},
                                     },
                                 .resourceRoot = dir.str() + "/"};
    Dialog dialog(nullptr, buttons);
    // These steps are handed over before Execute opens the dialog, and the EndDialog at their end
    // lets Execute return.
    test::OnNextDialog([&](Dialog&) {
        auto* button = dialog.ControlAs<BorButton>(310);
        ASSERT_TRUE(button->HasBitmaps());
        const QPoint centre = button->rect().center();
        // The focus goes to the edit field first; a focused button would show its green face
        // instead of the normal blue one.
        dialog.SetFocusTo(7);
        EXPECT_EQ(PixelOf(GrabClient(dialog), button, centre.x(), centre.y()), QColor(Qt::blue));
        test::MousePress(button, centre);
        EXPECT_TRUE(button->IsPressed());
        EXPECT_EQ(PixelOf(GrabClient(dialog), button, centre.x(), centre.y()), QColor(Qt::red));
        test::MouseMove(button, QPoint(-5, -5));
        // The press gave the button the focus, so with the pointer outside it falls back to the
        // focused face, not the normal one.
        EXPECT_EQ(button->CurrentFace(), 2) << "dragged out: the focused face";
        EXPECT_EQ(PixelOf(GrabClient(dialog), button, centre.x(), centre.y()), QColor(Qt::green));
        test::MouseRelease(button, QPoint(-5, -5));

        QWidget* picture = dialog.Control(5101);
        EXPECT_EQ(PixelOf(GrabClient(dialog), picture, 3, 3), QColor(Qt::magenta));
        // A picture is for show and must not take the focus by click or Tab.
        EXPECT_EQ(picture->focusPolicy(), Qt::NoFocus);
        dialog.EndDialog(IDOK);
    });
    int clicks = 0;
    dialog.MapChildNotify(310, BN_CLICKED, [&] { ++clicks; });
    dialog.Execute();
    EXPECT_EQ(clicks, 0) << "released outside: no click";
}

// Pictures larger than the button's rectangle show whole: the button grows
// to them and a pixel around them, black on the default button.
TEST(BwccTest, BorBtnGrowsToLargerPicturesAndFramesTheDefault)
{
    sktest::TempDir dir;
    for (const int id : {1, 2}) {
        WriteBitmap(dir.path(), 1000 + id, QSize(63, 39), Qt::blue);
        // The focused face has the same blue as the normal one, so the pixel checks do not depend
        // on where the focus is.
        WriteBitmap(dir.path(), 5000 + id, QSize(63, 39), Qt::blue);
    }
    const DialogTemplate buttons{.cx = 120,
                                 .cy = 80,
                                 .className = "BorDlg",
                                 .controls =
                                     {
                                         {1, "BorBtn", "Button", 5, 5, 32, 20, WS_TABSTOP | BS_DEFPUSHBUTTON},
                                         {2, "BorBtn", "Button", 5, 40, 32, 20, WS_TABSTOP},
                                         {7, "edit", "", 60, 5, 40, 12, WS_TABSTOP | WS_BORDER},
                                     },
                                 .resourceRoot = dir.str() + "/"};
    Dialog dialog(nullptr, buttons);
    dialog.show();
    dialog.SetFocusTo(7);
    // The focus may arrive only once the window system's events are handled, so the test waits for
    // it before taking the picture.
    ASSERT_TRUE(test::WaitUntil([&] { return dialog.Control(7)->hasFocus(); }));
    const QImage client = GrabClient(dialog);
    for (const int id : {1, 2}) {
        auto* button = dialog.ControlAs<BorButton>(id);
        SCOPED_TRACE(id);
        // The picture plus one pixel on each side: 63 + 2 = 65 wide and 39 + 2 = 41 high.
        EXPECT_EQ(button->size(), QSize(65, 41));
        // The top left corner stays where the template puts it, so the button grows to the right
        // and downwards.
        EXPECT_EQ(button->pos(), dialog.MapDialogRect(5, id == 1 ? 5 : 40, 0, 0).topLeft());
        // The face starts at (1, 1) and its last pixel is (63, 39). Finding blue at both corners
        // shows that the picture is neither cut nor shifted.
        EXPECT_EQ(button->FaceRect(), QRect(1, 1, 63, 39));
        for (const QPoint corner : {QPoint(1, 1), QPoint(63, 39)})
            EXPECT_EQ(PixelOf(client, button, corner.x(), corner.y()), QColor(Qt::blue));
        // Column 0 and the corner (64, 40) lie in the one-pixel margin around the face: black
        // marks the default button, and the other one lets the ground show.
        EXPECT_EQ(PixelOf(client, button, 0, 20), id == 1 ? QColor(Qt::black) : kBwccGround);
        EXPECT_EQ(PixelOf(client, button, 64, 40), id == 1 ? QColor(Qt::black) : kBwccGround);
    }
}

TEST(BwccTest, BorBtnClicksAndDisabledLook)
{
    const DialogTemplate buttons{
        .cx = 120, .cy = 40, .className = "BorDlg", .controls = {{208, "BorBtn", "&Dodaj", 5, 5, 50, 25, WS_TABSTOP}}};
    Dialog dialog(nullptr, buttons);
    int clicks = 0;
    dialog.MapChildNotify(208, BN_CLICKED, [&] { ++clicks; });
    dialog.show();
    QWidget* button = dialog.Control(208);
    test::Click(button);
    test::KeyDown(button, Qt::Key_Space);
    // A second key-down while Space is still held must not count. The mouse click gives one and
    // the whole Space stroke one more, hence 2.
    test::KeyDown(button, Qt::Key_Space, Qt::NoModifier, true);
    test::KeyUp(button, Qt::Key_Space);
    EXPECT_EQ(clicks, 2);

    const QImage enabled = GrabClient(dialog);
    dialog.EnableControl(208, false);
    test::Click(button);
    EXPECT_EQ(clicks, 2);
    const QImage disabled = GrabClient(dialog);
    // Cutting 4 pixels from each side leaves out the border, so the comparison rests on the label.
    const QRect area = button->geometry().adjusted(4, 4, -4, -4);
    EXPECT_LT(CountPixels(disabled, area, Dark), CountPixels(enabled, area, Dark)) << "the disabled face is greyed";
}

TEST(BwccTest, BorCheckAndBorRadioShowTheirMarks)
{
    const DialogTemplate marks{.cx = 120,
                               .cy = 40,
                               .className = "BorDlg",
                               .controls = {
                                   {21, "BorCheck", "Zapisz", 5, 5, 60, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
                                   {22, "BorRadio", "ARJ", 5, 20, 60, 10, WS_TABSTOP | BS_AUTORADIOBUTTON},
                               }};
    Dialog dialog(nullptr, marks);
    auto* check = dialog.ControlAs<BorCheckButton>(21);
    auto* radio = dialog.ControlAs<BorCheckButton>(22);
    // MarkRect is relative to the control, so it is moved by the control's position to match the
    // image. Taking 2 pixels off each side keeps the box's own dark outline out of the count.
    const QRect box = check->MarkRect().translated(check->pos()).adjusted(2, 2, -2, -2);
    const QPoint diamondCentre = radio->MarkRect().center() + radio->pos();

    const QImage before = GrabClient(dialog);
    dialog.CheckDlgButton(21, BST_CHECKED);
    dialog.CheckDlgButton(22, BST_CHECKED);
    const QImage after = GrabClient(dialog);

    EXPECT_EQ(CountPixels(before, box, Dark), 0) << "an empty white box";
    EXPECT_EQ(before.pixelColor(box.center()), kBwccLight);
    EXPECT_GT(CountPixels(after, box, Dark), 5) << "a check mark";
    // The unselected diamond is filled with the ground colour, unlike the check box, which is
    // light inside. Selecting it turns the centre black.
    EXPECT_EQ(before.pixelColor(diamondCentre), kBwccGround);
    EXPECT_EQ(after.pixelColor(diamondCentre), QColor(Qt::black));
}

// The builder's main window as its resource table gives it, with a menu.
const DialogTemplate& MainWindowTemplate()
{
    static const MenuTemplate menu{
        .name = 9201,
        .popups = {
            Popup("Pliki &uruchamiane", {MenuItem("&Dodaj", 401), MenuItem("&Usuń", 402), MenuSeparator()}),
            Popup("&Pakowarka", {MenuItem("&ARJ", 101, MF_CHECKED), MenuItem("&ZIP", 102), MenuItem("&RAR", 103)}),
            Popup("&Konfiguracja", {MenuItem("&Pakowarki", 201), MenuItem("&Koniec\tAlt+F4", CM_EXIT)}),
            Popup("Pomo&c", {MenuItem("&Tematy pomocy", 302), MenuSeparator(), MenuItem("&O Sakwator...", 301)}),
        }};
    // The window names its menu by number, 9201, so the menu has to be registered before a window
    // is built from the template. The static makes that happen once, however often this function
    // is called.
    static const bool registered = RegisterMenuTemplate(menu);
    (void)registered;
    const Style list = WS_TABSTOP | LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER;
    // The order of the controls matters: the test takes the inner raised frame, which has no id of
    // its own, as the last one in the list. A new control belongs before it.
    static const DialogTemplate window{.name = 9100,
                                       .x = 8,
                                       .y = 16,
                                       .cx = 220,
                                       .cy = 128,
                                       .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                       .caption = "Sakwator",
                                       .className = "Sakwator",
                                       .menu = 9201,
                                       .controls = {
                                           {309, "BorBtn", "Button", 168, 3, 45, 15, WS_TABSTOP},
                                           {303, "listbox", "", 6, 32, 71, 90, list},
                                           {302, "listbox", "", 142, 32, 71, 90, list},
                                           {310, "BorBtn", "Button", 91, 39, 36, 24, WS_TABSTOP},
                                           {305, "BorBtn", "Button", 90, 71, 19, 19, WS_TABSTOP},
                                           {304, "BorBtn", "Button", 110, 71, 19, 19, WS_TABSTOP},
                                           {307, "BorBtn", "Button", 90, 93, 19, 18, WS_TABSTOP},
                                           {306, "BorBtn", "Button", 110, 93, 20, 19, WS_TABSTOP},
                                           {-1, "BorShade", "", 0, 0, 220, 128, BSS_RGROUP},
                                           {-1, "BorStatic", "Pakowany katalog:", 7, 5, 63, 10, 0},
                                           {-1, "BorStatic", "Pliki nie uaktualniane:", 6, 20, 77, 10, 0},
                                           {-1, "BorStatic", "Pliki uaktualniane:", 142, 20, 68, 9, 0},
                                           {308, "BorStatic", "", 72, 5, 90, 8, SS_LEFTNOWORDWRAP},
                                           {311, "BorShade", "", 85, 31, 50, 89, BSS_GROUP},
                                           {-1, "BorShade", "", 1, 1, 218, 126, BSS_RGROUP},
                                       }};
    return window;
}

TEST(BwccTest, MainWindowTemplateShowsListsButtonsAndLabels)
{
    DialogWindow window(nullptr, MainWindowTemplate());
    ASSERT_TRUE(window.IsValid()) << window.ErrorText();
    window.SetDlgItemText(308, "/home/ala/gra");
    ListBox left(&window, 303);
    for (const char* name : {"gra.exe", "[save]", "dane.dat"})
        left.AddString(name);
    window.Show();
    const QImage image = GrabClient(window);
    EXPECT_EQ(image.pixelColor(0, 0), kBwccLight) << "the raised panel's edge";
    // The frame's id of -1 is shared with other controls, so it is found by its place at the end
    // of the template.
    QWidget* inner = window.Controls().back();
    EXPECT_EQ(PixelOf(image, inner, 0, 0), kBwccLight) << "the raised frame inside it: a second edge";
    EXPECT_EQ(PixelOf(image, inner, -1, -1), kBwccShadow);
    EXPECT_EQ(PixelOf(image, inner, 5, 5), kBwccGround);
    QWidget* frame = window.Control(311);
    EXPECT_EQ(PixelOf(image, frame, 0, 0), kBwccShadow) << "the recessed frame";
    QWidget* list = window.Control(303);
    // The point is 4 pixels above the bottom edge, below the three entries, where the list's empty
    // ground shows.
    EXPECT_EQ(PixelOf(image, list, list->width() / 2, list->height() - 4), QColor(Qt::white));
    // The shades cover the buttons' area and come later in the template, yet the button must be
    // what lies on top at its centre, or mouse clicks would not reach it.
    EXPECT_EQ(window.ClientArea()->childAt(window.Control(310)->geometry().center()), window.Control(310));
    // "[save]" was added second but must come first: the list has LBS_SORT, and the bracket sorts
    // before the letters.
    EXPECT_EQ(left.GetString(0), "[save]");

    // The picture goes one level above SK_BIN_DIR, outside the temporary root, so it is still
    // there after the run for a look by eye.
    const std::string png = std::string(SK_BIN_DIR) + "/../ui-main-window.png";
    EXPECT_TRUE(test::SaveGrab(&window, png));
    window.close();
}

} // namespace
