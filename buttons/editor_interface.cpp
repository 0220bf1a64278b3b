// The entry points that a dialog editor calls: the class list, the class
// description, the style dialog and the style's name.
#include "buttons/dib.h"
#include "buttons/guzik_button.h"
#include "buttons/guzikbox_editor.h"
#include "buttons/style_dialog.h"
#include "ui/styles.h"

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QVariant>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Every block begins with its size, kept before the bytes the handle points to.
struct alignas(16) BlockHeader {
    std::size_t size;
};

BlockHeader* HeaderOf(GUZIKBOX_HANDLE block)
{
    return static_cast<BlockHeader*>(block) - 1;
}

GUZIKBOX_HANDLE BlockWith(const std::vector<std::uint8_t>& bytes, std::size_t prefix = 0)
{
    auto* block = static_cast<std::uint8_t*>(GuzikboxGlobalAlloc(GUZIKBOX_GMEM_ZEROINIT, prefix + bytes.size()));
    if (block && !bytes.empty())
        std::memcpy(block + prefix, bytes.data(), bytes.size());
    return block;
}

// Copies text into a zero-terminated field of capacity bytes, cut without
// splitting a character.
void CopyToField(char* field, std::size_t capacity, const std::string& text)
{
    std::size_t length = std::min(text.size(), capacity - 1);
    while (length > 0 && length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

// A description may fill its field: it has no room for a zero after
// "Default Push Button PL", and the editor reads at most the field.
void FillField(char* field, std::size_t capacity, const char* text)
{
    std::strncpy(field, text, capacity);
}

std::string FieldText(const char* field, std::size_t capacity)
{
    return std::string(field, strnlen(field, capacity));
}

guzikbox::DibImage ImageOf(const QString& path)
{
    const QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
    guzikbox::DibImage dib;
    dib.width = image.width();
    dib.height = image.height();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dib.pixels.push_back(image.pixel(x, y));
    return dib;
}

GUZIKBOX_HANDLE ToolboxBitmap(unsigned number)
{
    const std::vector<std::uint8_t> dib = guzikbox::EncodeDib4(ImageOf(guzikbox::LibraryBitmapPath(number)));
    return dib.empty() ? nullptr : BlockWith(dib);
}

// The drag cursors' hot spot: the centre of their cross.
constexpr std::uint16_t kCursorHotX = 2, kCursorHotY = 4;

GUZIKBOX_HANDLE DragCursor(unsigned number)
{
    const guzikbox::DibImage image = ImageOf(QStringLiteral(":/guzikbox/cursor/%1.png").arg(number));
    if (image.width == 0)
        return nullptr;
    auto* cursor = static_cast<GUZIKBOX_CURSOR*>(BlockWith(guzikbox::EncodeDib32(image), sizeof(GUZIKBOX_CURSOR)));
    if (cursor) {
        cursor->hotX = kCursorHotX;
        cursor->hotY = kCursorHotY;
    }
    return cursor;
}

struct TypeEntry {
    std::uint32_t style;
    const char* description;
    unsigned toolboxBitmap;
    unsigned dragCursor;
};

// Push button and default push button.
constexpr TypeEntry kTypes[] = {
    {0x00010000u, "Push Button PL", 102, 101},
    {0x00010001u, "Default Push Button PL", 101, 100},
};

// The face size of a high-resolution screen, marked as pixels.
constexpr std::uint16_t kDefaultWidth = 0x8000 | 63, kDefaultHeight = 0x8000 | 39;

void FreeClassInfo(GUZIKBOX_CLASSINFO* info)
{
    for (const GUZIKBOX_TYPE& type : info->types) {
        GuzikboxGlobalFree(type.toolboxBitmap);
        GuzikboxGlobalFree(type.dragCursor);
    }
    GuzikboxGlobalFree(info);
}

constexpr std::uint32_t kButtonTypeMask = 0xF;

// The buffer the id's text is written into: 257 characters and a zero.
constexpr std::uint16_t kIdTextLength = 257;
constexpr std::size_t kIdTextLimit = 256;

GUZIKBOX_STYLEPARAMS* ParametersOf(ui::Dialog& dialog)
{
    return reinterpret_cast<GUZIKBOX_STYLEPARAMS*>(dialog.property("PrPL").value<quintptr>());
}

void InitStyleDialog(ui::Dialog& dialog, GUZIKBOX_STYLEPARAMS* parameters)
{
    using namespace guzikbox;
    auto* control = static_cast<GUZIKBOX_CTLSTYLE*>(parameters->controlStyle);
    dialog.setProperty("PrPL", QVariant::fromValue(reinterpret_cast<quintptr>(parameters)));
    dialog.SetDlgItemText(kStyleCaptionEdit, FieldText(control->text, sizeof control->text));
    char idText[kIdTextLength + 1] = {};
    if (parameters->idToStr)
        parameters->idToStr(control->id, idText, kIdTextLength);
    dialog.SetDlgItemText(kStyleIdEdit, FieldText(idText, sizeof idText));
    const bool isDefault = (control->style & kButtonTypeMask) == 1;
    dialog.CheckRadioButton(kStyleDefaultButton, kStylePushButton, isDefault ? kStyleDefaultButton : kStylePushButton);
    dialog.CheckDlgButton(kStyleTabStop, (control->style & ui::WS_TABSTOP) ? ui::BST_CHECKED : ui::BST_UNCHECKED);
    dialog.CheckDlgButton(kStyleDisabled, (control->style & ui::WS_DISABLED) ? ui::BST_CHECKED : ui::BST_UNCHECKED);
    dialog.CheckDlgButton(kStyleGroup, (control->style & ui::WS_GROUP) ? ui::BST_CHECKED : ui::BST_UNCHECKED);
}

// OK: text, id and a style built anew from the dialog.
void StoreStyle(ui::Dialog& dialog)
{
    using namespace guzikbox;
    GUZIKBOX_STYLEPARAMS* parameters = ParametersOf(dialog);
    if (!parameters)
        return;
    auto* control = static_cast<GUZIKBOX_CTLSTYLE*>(parameters->controlStyle);
    CopyToField(control->text, sizeof control->text, dialog.GetDlgItemText(kStyleCaptionEdit));
    char idText[kIdTextLimit + 1];
    CopyToField(idText, sizeof idText, dialog.GetDlgItemText(kStyleIdEdit));
    if (parameters->strToId)
        control->id = static_cast<std::uint16_t>(parameters->strToId(idText));
    std::uint32_t style = ui::WS_VISIBLE;
    if (dialog.IsDlgButtonChecked(kStyleDefaultButton) == ui::BST_CHECKED)
        style |= 1;
    if (dialog.IsDlgButtonChecked(kStyleTabStop) == ui::BST_CHECKED)
        style |= ui::WS_TABSTOP;
    if (dialog.IsDlgButtonChecked(kStyleDisabled) == ui::BST_CHECKED)
        style |= ui::WS_DISABLED;
    if (dialog.IsDlgButtonChecked(kStyleGroup) == ui::BST_CHECKED)
        style |= ui::WS_GROUP;
    control->style = style;
}

} // namespace

extern "C" {

GUZIKBOX_HANDLE GuzikboxGlobalAlloc(unsigned flags, size_t bytes)
{
    if (bytes > SIZE_MAX - sizeof(BlockHeader))
        return nullptr;
    void* raw = (flags & GUZIKBOX_GMEM_ZEROINIT) ? std::calloc(1, sizeof(BlockHeader) + bytes)
                                                 : std::malloc(sizeof(BlockHeader) + bytes);
    if (!raw)
        return nullptr;
    auto* header = static_cast<BlockHeader*>(raw);
    header->size = bytes;
    return header + 1;
}

size_t GuzikboxGlobalSize(GUZIKBOX_HANDLE block)
{
    return block ? HeaderOf(block)->size : 0;
}

void GuzikboxGlobalFree(GUZIKBOX_HANDLE block)
{
    if (block)
        std::free(HeaderOf(block));
}

GUZIKBOX_HANDLE LISTCLASSES(const char*, uint16_t, GUZIKBOX_LOADPROC load, void*)
{
    // The loader is kept first: even a call whose list cannot be made replaces it.
    if (load) {
        guzikbox::SetEditorLoadCallback([load](unsigned type, unsigned name) {
            std::vector<std::uint8_t> bytes;
            if (GUZIKBOX_HANDLE block = load(GUZIKBOX_RESOURCE(type), GUZIKBOX_RESOURCE(name))) {
                const auto* data = static_cast<const std::uint8_t*>(block);
                bytes.assign(data, data + GuzikboxGlobalSize(block));
                GuzikboxGlobalFree(block);
            }
            return bytes;
        });
    } else {
        guzikbox::SetEditorLoadCallback({});
    }
    auto* list = static_cast<GUZIKBOX_CLASSLIST*>(
        GuzikboxGlobalAlloc(GUZIKBOX_GMEM_ZEROINIT, sizeof(GUZIKBOX_CLASSLIST)));
    if (!list)
        return nullptr;
    list->count = 1;
    list->info = BUTTONINFO;
    list->style = BUTTONSTYLE;
    list->flags = BUTTONFLAGS;
    return list;
}

GUZIKBOX_HANDLE BUTTONINFO(void)
{
    auto* info = static_cast<GUZIKBOX_CLASSINFO*>(
        GuzikboxGlobalAlloc(GUZIKBOX_GMEM_ZEROINIT, sizeof(GUZIKBOX_CLASSINFO)));
    if (!info)
        return nullptr;
    info->version = 0x0100;
    info->typeCount = 2;
    CopyToField(info->className, sizeof info->className, guzikbox::kClassName);
    CopyToField(info->defaultText, sizeof info->defaultText, "ButtonPL");
    for (std::size_t i = 0; i < std::size(kTypes); ++i) {
        GUZIKBOX_TYPE& type = info->types[i];
        type.width = kDefaultWidth;
        type.height = kDefaultHeight;
        type.style = kTypes[i].style;
        FillField(type.description, sizeof type.description, kTypes[i].description);
        type.toolboxBitmap = ToolboxBitmap(kTypes[i].toolboxBitmap);
        type.dragCursor = DragCursor(kTypes[i].dragCursor);
        if (!type.toolboxBitmap || !type.dragCursor) {
            FreeClassInfo(info);
            return nullptr;
        }
    }
    return info;
}

int16_t BUTTONSTYLE(void* owner, GUZIKBOX_HANDLE controlStyle, GUZIKBOX_STRTOIDPROC strToId,
                    GUZIKBOX_IDTOSTRPROC idToStr)
{
    auto* parameters = static_cast<GUZIKBOX_STYLEPARAMS*>(GuzikboxGlobalAlloc(0, sizeof(GUZIKBOX_STYLEPARAMS)));
    if (!parameters)
        return 0;
    parameters->controlStyle = controlStyle;
    parameters->idToStr = idToStr;
    parameters->strToId = strToId;
    const QPointer<QWidget> focused = QApplication::focusWidget();
    auto* dialog = new guzikbox::StyleDialog(static_cast<QWidget*>(owner), parameters);
    int result = -1;
    if (dialog->IsValid())
        result = ui::ExecDialog(dialog);
    else
        delete dialog;
    if (focused) {
        focused->window()->activateWindow();
        focused->setFocus(Qt::OtherFocusReason);
    }
    GuzikboxGlobalFree(parameters);
    return static_cast<int16_t>(result);
}

intptr_t STYLEDLGPROC(void* dialogHandle, unsigned message, uintptr_t wParam, intptr_t lParam)
{
    auto& dialog = *static_cast<ui::Dialog*>(dialogHandle);
    switch (message) {
    case GUZIKBOX_WM_INITDIALOG: InitStyleDialog(dialog, reinterpret_cast<GUZIKBOX_STYLEPARAMS*>(lParam)); return 1;
    case GUZIKBOX_WM_COMMAND:
        if (wParam == static_cast<uintptr_t>(ui::IDCANCEL)) {
            dialog.EndDialog(0);
            return 1;
        }
        if (wParam == static_cast<uintptr_t>(ui::IDOK)) {
            StoreStyle(dialog);
            dialog.EndDialog(1);
            return 1;
        }
        return 0;
    case GUZIKBOX_WM_DESTROY: dialog.setProperty("PrPL", QVariant()); return 1;
    default: return 0;
    }
}

uint16_t BUTTONFLAGS(uint32_t flags, char* buffer, uint16_t maxString)
{
    const char* name = (flags & kButtonTypeMask) == 1 ? "BS_DEFPUSHBUTTON" : "BS_PUSHBUTTON";
    if (!buffer)
        return 0;
    const std::size_t length = std::min<std::size_t>(std::strlen(name), maxString);
    std::memcpy(buffer, name, length);
    buffer[length] = '\0';
    return static_cast<uint16_t>(length);
}

const char* GuzikboxLoadString(uint16_t id)
{
    static const char* const kStrings[] = {"& ", "& ", "&A", "&R", "&I", "&T", "&N"};
    return id >= 1 && id <= std::size(kStrings) ? kStrings[id - 1] : nullptr;
}

} // extern "C"
