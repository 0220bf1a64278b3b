// A stand-in dialog editor: it loads libguzikbox.so as a custom-control
// library and calls its entry points as an editor does.
#include "buttons/guzikbox_editor.h"
#include "ui/dialog.h"
#include "support/dialog_driver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>

#include <dlfcn.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Loads the library once for the whole suite, then looks up the entry points anew for each test
// object. SetUpTestSuite runs before the first object is built, so library_ is already set when
// the member initialisers call Entry.
class Editor : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // RTLD_NOW resolves all functions at once, so a missing one fails here with a message and
        // not in the middle of a later test.
        library_ = dlopen(SK_BIN_DIR "/libguzikbox.so", RTLD_NOW);
        ASSERT_TRUE(library_) << dlerror();
    }

    // The caller names the type, since dlsym returns an untyped address. A name that is not
    // exported gives null.
    template <class F>
    static F Entry(const char* name)
    {
        return reinterpret_cast<F>(dlsym(library_, name));
    }

    static inline void* library_ = nullptr;
    // decltype only takes the type from the header and never uses the function, so the calls go
    // through the loaded library and a change of signature in the header reaches these pointers
    // too.
    decltype(&LISTCLASSES) listClasses_ = Entry<decltype(&LISTCLASSES)>("LISTCLASSES");
    decltype(&BUTTONINFO) buttonInfo_ = Entry<decltype(&BUTTONINFO)>("BUTTONINFO");
    decltype(&BUTTONSTYLE) buttonStyle_ = Entry<decltype(&BUTTONSTYLE)>("BUTTONSTYLE");
    decltype(&BUTTONFLAGS) buttonFlags_ = Entry<decltype(&BUTTONFLAGS)>("BUTTONFLAGS");
    // Blocks that the library returns are measured and released with its own functions, never with
    // free or delete of the test.
    decltype(&GuzikboxGlobalAlloc) alloc_ = Entry<decltype(&GuzikboxGlobalAlloc)>("GuzikboxGlobalAlloc");
    decltype(&GuzikboxGlobalSize) size_ = Entry<decltype(&GuzikboxGlobalSize)>("GuzikboxGlobalSize");
    decltype(&GuzikboxGlobalFree) free_ = Entry<decltype(&GuzikboxGlobalFree)>("GuzikboxGlobalFree");
};

bool AllZero(const void* at, std::size_t bytes)
{
    const auto* p = static_cast<const unsigned char*>(at);
    return std::all_of(p, p + bytes, [](unsigned char c) { return c == 0; });
}

// Reads a fixed-size text field, stopping at its capacity in case the text fills it and leaves no
// room for a terminator.
std::string Field(const char* field, std::size_t capacity)
{
    return std::string(field, strnlen(field, capacity));
}

// Puts the number together byte by byte, so alignment does not matter. The last byte is made
// unsigned before the shift, because a value of 0x80 or more moved up by 24 would not fit an int.
std::uint32_t Le32(const std::uint8_t* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24;
}

// The pixel at (x, y) of a bottom-up 4-bit bitmap with sixteen table entries.
QRgb Dib4Pixel(const std::uint8_t* dib, int x, int y)
{
    const int width = int(Le32(dib + 4)), height = int(Le32(dib + 8));
    // Rows are padded to whole groups of 32 bits: 24 pixels take 96 bits, (96 + 31) / 32 is 3, so
    // a row has 12 bytes.
    const std::size_t rowBytes = ((std::size_t(width) * 4 + 31) / 32) * 4;
    // The pixels follow 40 bytes of header and 64 of colour table, bottom row first. In a picture
    // 24 high, y = 0 is stored row 23 and begins at 104 + 12 * 23 = 380. Each byte holds two
    // pixels, the left one in the high half.
    const std::uint8_t byte = dib[40 + 64 + rowBytes * (height - 1 - y) + x / 2];
    const unsigned index = x % 2 == 0 ? byte >> 4 : byte & 0xF;
    // A table entry lies in memory as blue, green, red and a spare byte, so reading it
    // little-endian gives 0xRRGGBB. The spare byte is replaced by full alpha to match what
    // QImage::pixel returns.
    return 0xFF000000u | (Le32(dib + 40 + 4 * index) & 0xFFFFFFu);
}

} // namespace

TEST_F(Editor, ClassListNamesTheThreeCallbacksAndKeepsNoName)
{
    ASSERT_TRUE(listClasses_ && buttonInfo_ && buttonStyle_ && buttonFlags_ && alloc_ && free_);
    auto* list = static_cast<GUZIKBOX_CLASSLIST*>(listClasses_("editor", 0x0300, nullptr, nullptr));
    ASSERT_TRUE(list);
    EXPECT_EQ(size_(list), sizeof(GUZIKBOX_CLASSLIST));
    EXPECT_EQ(list->count, 1);
    // The three pointers must be the very functions that dlsym found, so an editor reaches the
    // same code by either way.
    EXPECT_EQ(list->info, buttonInfo_);
    EXPECT_EQ(list->style, buttonStyle_);
    EXPECT_EQ(list->flags, buttonFlags_);
    EXPECT_TRUE(AllZero(list->className, sizeof list->className));
    free_(list);
}

TEST_F(Editor, DescriptionOffersTwoKindsOfButtonWithTheirPictures)
{
    auto* info = static_cast<GUZIKBOX_CLASSINFO*>(buttonInfo_());
    ASSERT_TRUE(info);
    EXPECT_EQ(size_(info), sizeof(GUZIKBOX_CLASSINFO));
    EXPECT_EQ(info->version, 0x0100);
    EXPECT_EQ(info->typeCount, 2);
    EXPECT_EQ(Field(info->className, sizeof info->className), "Guzikbox");
    // "Guzikbox" has 8 letters and a terminator, so everything from byte 9 on must be zero. The
    // same holds for "ButtonPL" below.
    EXPECT_TRUE(AllZero(info->className + 9, sizeof info->className - 9));
    EXPECT_EQ(Field(info->defaultText, sizeof info->defaultText), "ButtonPL");
    EXPECT_TRUE(AllZero(info->defaultText + 9, sizeof info->defaultText - 9));
    EXPECT_TRUE(AllZero(info->reserved, sizeof info->reserved));

    struct Expected {
        std::uint32_t style;
        const char* description;
        int bitmap;
    } const expected[2] = {{0x00010000, "Push Button PL", 102}, {0x00010001, "Default Push Button PL", 101}};
    for (int i = 0; i < 2; ++i) {
        const GUZIKBOX_TYPE& type = info->types[i];
        SCOPED_TRACE(expected[i].description);
        EXPECT_EQ(type.type, 0);
        // Without the top bit, 0x803F is 63 and 0x8027 is 39, the size of a face without its
        // border.
        EXPECT_EQ(type.width, 0x803F);
        EXPECT_EQ(type.height, 0x8027);
        EXPECT_EQ(type.style, expected[i].style);
        EXPECT_EQ(Field(type.description, sizeof type.description), expected[i].description);

        // The toolbox picture: the library's bitmap as a 16-colour bitmap.
        const auto* dib = static_cast<const std::uint8_t*>(type.toolboxBitmap);
        ASSERT_TRUE(dib);
        EXPECT_EQ(Le32(dib), 40u);
        EXPECT_EQ(Le32(dib + 4), 24u);
        EXPECT_EQ(Le32(dib + 8), 24u);
        EXPECT_EQ(dib[14], 4);
        // The expected picture is read from the source tree, so the block from the library is
        // checked against the file and not against its own resources.
        const QImage picture = QImage(QString(SK_SOURCE_DIR "/buttons/resources/bitmap/%1.png").arg(expected[i].bitmap))
                                   .convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(picture.size(), QSize(24, 24));
        // ASSERT stops at the first wrong pixel, so a bad picture gives one message and not up to
        // 576.
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                ASSERT_EQ(Dib4Pixel(dib, x, y), picture.pixel(x, y)) << x << "," << y;

        // The drag cursor: hot spot at the cross, transparent around it.
        const auto* cursor = static_cast<const GUZIKBOX_CURSOR*>(type.dragCursor);
        ASSERT_TRUE(cursor);
        EXPECT_EQ(cursor->hotX, 2);
        EXPECT_EQ(cursor->hotY, 4);
        EXPECT_EQ(Le32(cursor->dib + 4), 32u);
        EXPECT_EQ(cursor->dib[14], 32);
        // Here a pixel takes 4 bytes and there is no colour table, so a row of 32 is 128 bytes.
        // Pixel (2, 4) is in stored row 27, at 40 + 3456 + 8 = 3504.
        const auto pixel = [&](int x, int y) { return Le32(cursor->dib + 40 + 128 * (31 - y) + 4 * x); };
        EXPECT_EQ(pixel(2, 4), 0xFF000000u); // the cross is black
        EXPECT_EQ(pixel(31, 31) >> 24, 0u);  // the corner is transparent
    }
    // Each kind must have a bitmap block of its own, because both are freed separately below.
    EXPECT_NE(info->types[0].toolboxBitmap, info->types[1].toolboxBitmap);
    EXPECT_TRUE(AllZero(&info->types[2], sizeof(GUZIKBOX_TYPE) * (GUZIKBOX_MAX_TYPES - 2)));
    // The pictures and cursors go first, since their addresses are held in the info block that is
    // freed last.
    for (int i = 0; i < 2; ++i) {
        free_(info->types[i].toolboxBitmap);
        free_(info->types[i].dragCursor);
    }
    free_(info);
}

// The returned length leaves out the terminator. Type 0x0B counts as a plain push button, while
// 0x11 has 1 in its low four bits and counts as a default one.
TEST_F(Editor, FlagsNameOnlyTheButtonType)
{
    struct Case {
        std::uint32_t flags;
        std::uint16_t max;
        const char* text;
        std::uint16_t length;
    } const cases[] = {
        {0x50010001, 64, "BS_DEFPUSHBUTTON", 16},
        {0x50010000, 64, "BS_PUSHBUTTON", 13},
        {0x0000000B, 64, "BS_PUSHBUTTON", 13},
        {0x00000011, 64, "BS_DEFPUSHBUTTON", 16}, // only the low four bits count
        {0, 5, "BS_PU", 5},
    };
    for (const Case& c : cases) {
        char buffer[64];
        // The filler makes sure that the end of the text was written by the call. With a maximum
        // of 5 the result is "BS_PU" and a zero at index 5, so the buffer must hold one byte more
        // than the maximum.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(buttonFlags_(c.flags, buffer, c.max), c.length) << c.flags;
        EXPECT_STREQ(buffer, c.text);
    }
}

namespace {

// The editor's id callbacks: id 42 reads "IDC_NAME"; any text gives 0x12340077.
std::vector<std::string> g_idTexts;
void IdToText(std::uint16_t id, char* buffer, std::uint16_t length)
{
    EXPECT_EQ(length, 257);
    std::snprintf(buffer, length, "%s", id == 42 ? "IDC_NAME" : "?");
}
// Records the texts it is asked about, so a test can tell what was passed and how often. The high
// half of the answer is not zero on purpose: it shows whether the id is cut to 16 bits.
std::uint32_t TextToId(const char* text)
{
    g_idTexts.emplace_back(text);
    return 0x12340077;
}

struct StyleSeen {
    std::string caption, idText, title;
    bool defaultButton = false, pushButton = false, tabStop = false, disabled = false, group = false;
    int focusedId = -1;
};

// Copies the state of the controls while the dialog is open, so that a test can check it after the
// dialog has closed.
StyleSeen Look(ui::Dialog& dialog)
{
    StyleSeen seen;
    seen.title = dialog.windowTitle().toStdString();
    seen.caption = dialog.GetDlgItemText(100);
    seen.idText = dialog.GetDlgItemText(101);
    seen.defaultButton = dialog.IsDlgButtonChecked(105) == ui::BST_CHECKED;
    seen.pushButton = dialog.IsDlgButtonChecked(106) == ui::BST_CHECKED;
    seen.tabStop = dialog.IsDlgButtonChecked(102) == ui::BST_CHECKED;
    seen.disabled = dialog.IsDlgButtonChecked(103) == ui::BST_CHECKED;
    seen.group = dialog.IsDlgButtonChecked(104) == ui::BST_CHECKED;
    seen.focusedId = dialog.FocusedControlId();
    return seen;
}

GUZIKBOX_CTLSTYLE ControlOf(std::uint32_t style, const char* text = "ButtonPL")
{
    // Starting from zero leaves no stray bytes in the fields that are not set, so a failed
    // comparison points to a real change. The id 42 is the one that IdToText knows by name.
    GUZIKBOX_CTLSTYLE control{};
    control.id = 42;
    control.style = style;
    std::snprintf(control.text, sizeof control.text, "%s", text);
    std::snprintf(control.className, sizeof control.className, "Guzikbox");
    return control;
}

} // namespace

TEST_F(Editor, StyleDialogShowsTheStyleAndBuildsItAnewOnOk)
{
    QWidget owner;
    auto* focus = new QLineEdit(&owner);
    owner.show();
    owner.activateWindow();
    focus->setFocus();
    // The focus must have arrived before the dialog opens, or the check at the end that it comes
    // back would prove nothing.
    ASSERT_TRUE(ui::test::WaitUntil([&] { return focus->hasFocus(); }));

    GUZIKBOX_CTLSTYLE control = ControlOf(0x40000000 | 0x10000000 | 0x00010000 | 1);
    StyleSeen seen;
    bool procHadParameters = false;
    ui::test::OnNextDialog([&](ui::Dialog& dialog) {
        seen = Look(dialog);
        procHadParameters = dialog.property("PrPL").isValid();
        ui::test::SaveGrab(&dialog, SK_BIN_DIR "/../guzikbox-style.png");
        ui::test::Click(dialog, 1);
    });
    // The list is global and keeps its content between tests, so it is emptied before the call
    // whose entries are counted.
    g_idTexts.clear();
    // The call opens the dialog, runs the handler above and returns 1 for OK, so the block and the
    // captured state are complete on the next line.
    EXPECT_EQ(buttonStyle_(&owner, &control, TextToId, IdToText), 1);
    EXPECT_EQ(seen.title, "Guzikbox Style");
    EXPECT_EQ(seen.caption, "ButtonPL");
    EXPECT_EQ(seen.idText, "IDC_NAME");
    EXPECT_TRUE(seen.defaultButton);
    EXPECT_FALSE(seen.pushButton);
    EXPECT_TRUE(seen.tabStop);
    EXPECT_FALSE(seen.disabled || seen.group);
    EXPECT_EQ(seen.focusedId, 100);
    EXPECT_TRUE(procHadParameters);
    // WS_CHILD does not survive; the id is the callback's low word.
    EXPECT_EQ(control.style, 0x10000000u | 0x00010000u | 1u);
    // The callback answers 0x12340077, of which the 16-bit id keeps 0x0077.
    EXPECT_EQ(control.id, 0x0077);
    // One entry means that the text was turned into an id once, and that it was the name shown in
    // the dialog and not the number 42.
    EXPECT_EQ(g_idTexts, std::vector<std::string>{"IDC_NAME"});
    EXPECT_EQ(Field(control.text, sizeof control.text), "ButtonPL");
    // Closing the dialog must give the focus back to the field of the owner that had it.
    EXPECT_TRUE(ui::test::WaitUntil([&] { return focus->hasFocus(); }));
}

TEST_F(Editor, StyleDialogCases)
{
    const std::string longText(120, 'w');
    // Each case pairs a starting block with what is done in the dialog and the block expected
    // afterwards. styleAfter and textAfter are full values, so bits that should vanish are checked
    // as well as bits that should appear.
    struct Case {
        const char* name;
        std::uint32_t style;
        std::string text;
        std::function<void(ui::Dialog&)> act;
        int result;
        bool opensOnPushButton;
        std::uint32_t styleAfter;
        std::string textAfter;
    } const cases[] = {
        {"other button type", 0x5001000B, "Anuluj", [](ui::Dialog& d) { ui::test::Click(d, 1); }, 1, true, 0x10010000,
         "Anuluj"},
        {"all attributes, turned to a default button", 0x08020000, "x",
         [](ui::Dialog& d) {
             // The second click switches the disabled box off, as it starts checked. So 0x08020000
             // loses 0x08000000, keeps the group bit 0x00020000, and gains 0x10000000 and the
             // default type 1: 0x10020001.
             ui::test::Click(d.Control(105));
             ui::test::Click(d.Control(103));
             ui::test::Click(d, 1);
         },
         1, true, 0x10020001, "x"},
        {"cancel leaves the block", 0x5001000B, "Anuluj",
         [](ui::Dialog& d) {
             // Something is typed before cancelling, so that the case would catch a text written
             // back too early.
             ui::test::TypeText(d, 100, "zmienione");
             ui::test::Click(d, 2);
         },
         0, true, 0x5001000B, "Anuluj"},
        {"escape is cancel", 0x50010001, "OK", [](ui::Dialog& d) { ui::test::PressKey(d, Qt::Key_Escape); }, 0, false,
         0x50010001, "OK"},
        {"a long text is cut to 93", 0x10000000, "a",
         [&](ui::Dialog& d) {
             // The text of 120 letters is put in through the dialog, so the cut to 93 is made on
             // the way back into the block.
             d.SetDlgItemText(100, longText);
             ui::test::Click(d, 1);
         },
         1, true, 0x10000000, std::string(93, 'w')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GUZIKBOX_CTLSTYLE control = ControlOf(c.style, c.text.c_str());
        // A full copy is kept, because a cancelled dialog must leave each byte alone, the id and
        // the class name included.
        const GUZIKBOX_CTLSTYLE before = control;
        StyleSeen seen;
        ui::test::OnNextDialog([&](ui::Dialog& dialog) {
            seen = Look(dialog);
            c.act(dialog);
        });
        EXPECT_EQ(buttonStyle_(nullptr, &control, TextToId, IdToText), c.result);
        EXPECT_EQ(seen.pushButton, c.opensOnPushButton);
        // The two types exclude each other: exactly one of them is checked when the dialog opens,
        // even for a type such as 0x0B that is neither.
        EXPECT_NE(seen.pushButton, seen.defaultButton);
        EXPECT_EQ(control.style, c.styleAfter);
        EXPECT_EQ(Field(control.text, sizeof control.text), c.textAfter);
        if (c.result == 0) {
            EXPECT_EQ(std::memcmp(&control, &before, sizeof control), 0);
        }
    }
}

namespace {

// The edited file holds bitmap 1500, the normal face of id 500, in blue.
GUZIKBOX_HANDLE (*g_alloc)(unsigned, size_t) = nullptr;
std::vector<unsigned> g_asked;
// Plays the editor's part as loader: the name carries a resource number in the pointer itself, not
// a text. Null means that the file has no such bitmap, and the library then has to use its own.
GUZIKBOX_HANDLE LoadFromEditedFile(const char* type, const char* name)
{
    // This compares the pointers, not letters, so the type must be the constant itself.
    EXPECT_EQ(type, GUZIKBOX_RT_BITMAP);
    const auto number = static_cast<unsigned>(reinterpret_cast<uintptr_t>(name));
    g_asked.push_back(number);
    if (number != 1500)
        return nullptr;
    const int w = 50, h = 30;
    const std::size_t bytes = 40 + std::size_t(w) * h * 4;
    // The block comes from the library's allocator, as its own size and free functions know no
    // other kind. It must be zeroed: only part of the header is written below, and green and red
    // stay 0.
    auto* dib = static_cast<std::uint8_t*>(g_alloc(GUZIKBOX_GMEM_ZEROINIT, bytes));
    const std::uint32_t header[] = {40, w, h};
    std::memcpy(dib, header, sizeof header);
    dib[12] = 1;
    dib[14] = 32;
    for (std::size_t i = 40; i < bytes; i += 4)
        dib[i] = 255; // blue
    return dib;
}

} // namespace

TEST_F(Editor, ButtonsInTheEditorShowFacesOfTheEditedFile)
{
    // The loader is a plain function and cannot reach the fixture, so it gets the allocator
    // through a global.
    g_alloc = alloc_;
    g_asked.clear();
    // The list is not needed here. What counts is that the call hands over the loader for the
    // buttons made later.
    free_(listClasses_("editor", 0x0300, LoadFromEditedFile, nullptr));
    ui::DialogTemplate edited;
    edited.name = "EDYTOWANY";
    edited.cx = 100;
    edited.cy = 60;
    edited.className = "rwswnd"; // the editor's main window
    edited.controls = {{500, "Guzikbox", "", 10, 10, 40, 20, ui::WS_TABSTOP}};
    {
        // The inner scope closes this dialog before the loader is taken away, so no button lives
        // through the change.
        ui::Dialog editor(nullptr, edited);
        ASSERT_TRUE(editor.IsValid()) << editor.ErrorText();
        QWidget* button = editor.Control(500);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->size(), QSize(65, 41)); // the library's pressed face: not in the file
        const QImage shown = button->grab().toImage();
        EXPECT_EQ(shown.pixel(10, 10), qRgb(0, 0, 255));
        // For id 500 the library asks for 1000, 3000 and 5000 plus the id, in this order and once
        // each. Only the first is found, yet the search goes on.
        EXPECT_EQ((std::vector<unsigned>{1500, 3500, 5500}), g_asked);
    }
    // A later list without a loader takes it away again.
    g_asked.clear();
    free_(listClasses_("editor", 0x0300, nullptr, nullptr));
    ui::Dialog editor(nullptr, edited);
    ASSERT_TRUE(editor.Control(500));
    EXPECT_NE(editor.Control(500)->grab().toImage().pixel(10, 10), qRgb(0, 0, 255));
    // Checked after the grab, so it covers both the making and the painting of the button. The
    // test also leaves no loader behind for others.
    EXPECT_TRUE(g_asked.empty());
}
