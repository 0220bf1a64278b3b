#include "buttons/guzik_button.h"

#include "buttons/dib.h"
#include "buttons/face_captions.h"
#include "buttons/face_scale.h"
#include "buttons/faces.h"
#include "buttons/paint_button.h"
#include "ui/accessibility.h"
#include "ui/dialog.h"
#include "ui/images.h"

#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace guzikbox {

QString LibraryBitmapPath(unsigned number)
{
    return QStringLiteral(":/guzikbox/bitmap/%1.png").arg(number);
}

QString ApplicationBitmapPath(unsigned number)
{
    return QStringLiteral(":/bitmap/%1.png").arg(number);
}

static EditorLoadCallback& EditorLoader()
{
    static EditorLoadCallback loader;
    return loader;
}

void SetEditorLoadCallback(EditorLoadCallback callback)
{
    EditorLoader() = std::move(callback);
}

bool InResourceEditor(const QWidget* widget)
{
    const QWidget* top = widget;
    while (top && top->parentWidget())
        top = top->parentWidget();
    const auto* window = dynamic_cast<const ui::Dialog*>(top);
    return window && window->Template().className == kEditorWindowClass;
}

// A bitmap of the edited resource file; null when there is none or it is not
// a device-independent bitmap with a 40-byte header.
static QImage FaceFromEditor(std::uint16_t face)
{
    if (!EditorLoader())
        return {};
    const std::optional<DibImage> dib = DecodeDib(EditorLoader()(kRtBitmap, face));
    if (!dib)
        return {};
    QImage image(dib->width, dib->height, QImage::Format_RGB32);
    for (int y = 0; y < dib->height; ++y)
        for (int x = 0; x < dib->width; ++x)
            image.setPixel(x, y, dib->pixels[static_cast<std::size_t>(y) * dib->width + x]);
    return image;
}

static std::optional<std::pair<int, int>> g_testScreen;

void SetScreenForTesting(std::optional<std::pair<int, int>> linesAndColours)
{
    g_testScreen = linesAndColours;
}

int ScreenFaceBase()
{
    if (g_testScreen)
        return FaceBase(g_testScreen->first, g_testScreen->second);
    const ui::ScreenMetrics screen = ui::CurrentScreenMetrics();
    return FaceBase(screen.lines, ColoursForDepth(screen.bitsPerPixel));
}

static QImage ReadBitmap(const QString& path)
{
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

// A face that nothing provides: the ground of the screen's face size.
static QImage BlankFace(int base)
{
    QImage face(63, base == 1000 ? 39 : 30, QImage::Format_RGB32);
    face.fill(base == 1000 ? qRgb(192, 192, 192) : qRgb(255, 255, 255));
    return face;
}

static QImage LoadFace(std::uint16_t face, std::uint16_t id, int base, bool insideEditor, FaceChoice* chosen = nullptr)
{
    QImage fromEditor;
    FaceLookup lookup;
    lookup.inLibrary = [](std::uint16_t n) { return QFile::exists(LibraryBitmapPath(n)); };
    lookup.inApplication = [](std::uint16_t n) { return QFile::exists(ApplicationBitmapPath(n)); };
    lookup.inEditor = [&fromEditor](std::uint16_t n) {
        fromEditor = FaceFromEditor(n);
        return !fromEditor.isNull();
    };
    lookup.insideEditor = insideEditor;
    const FaceChoice choice = ChooseFace(face, id, lookup);
    if (chosen)
        *chosen = choice;
    switch (choice.source) {
    case FaceSource::Library:
    case FaceSource::LibraryFallback: return ReadBitmap(LibraryBitmapPath(choice.number));
    case FaceSource::Application: return ReadBitmap(ApplicationBitmapPath(choice.number));
    case FaceSource::Editor: return fromEditor;
    case FaceSource::None: break;
    }
    return BlankFace(base);
}

GuzikButton::GuzikButton(const ui::ControlCreateInfo& info) : QWidget(info.parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    ui::InstallAccessibleControls(); // also for a button outside any dialog
    // Tab reaches it; a mouse press takes the focus only inside the border
    // (the press cycle asks for it), so Qt must not give it on every click.
    setFocusPolicy(Qt::TabFocus);
    if (!info.rect.isNull())
        move(info.rect.topLeft());
    SetWindowText(info.text); // never drawn; a "&" gives the dialog a mnemonic
    LoadFaces(info.id);
    core_.Create(info.style);
}

void GuzikButton::LoadFaces(int controlId)
{
    const auto id = static_cast<std::uint16_t>(controlId);
    controlId_ = controlId;
    const int base = ScreenFaceBase();
    const FaceNumbers faces = FaceNumbersFor(id, base);
    const bool insideEditor = InResourceEditor(this);
    normal_ = LoadFace(faces.normal, id, base, insideEditor, &normalChoice_);
    faceBase_ = base;
    pressed_ = LoadFace(faces.pressed, id, base, insideEditor, &pressedChoice_);
    focused_ = LoadFace(faces.focused, id, base, insideEditor, &focusedChoice_);
    for (ScaledFace& scaled : scaledFaces_)
        scaled = {};
    TakeFaceSize();
    NameByFace();
    update();
}

// A screen reader says the caption of the face: the library's own, the one
// that the application registered for its bitmap, else the window text.
void GuzikButton::NameByFace()
{
    const auto id = static_cast<std::uint16_t>(controlId_);
    std::optional<ui::AccessibleText> caption;
    if (normalChoice_.source == FaceSource::Library)
        caption = LibraryFaceCaption(id, faceBase_);
    else if (normalChoice_.source == FaceSource::Application)
        if (const ui::AccessibleText* registered = ui::FindBitmapCaption(":/", normalChoice_.number))
            caption = *registered;
    if (!caption) {
        const std::string text = ui::WithoutMnemonic(GetWindowText());
        caption = ui::AccessibleText{
            !text.empty() || normalChoice_.source != FaceSource::LibraryFallback ? text : kNoBitmapCaption, ""};
    }
    setAccessibleName(QString::fromStdString(caption->name));
    setAccessibleDescription(QString::fromStdString(caption->description));
}

void GuzikButton::SetWindowText(const std::string& text)
{
    ui::DialogControl::SetWindowText(text);
    NameByFace();
}

QSize GuzikButton::sizeHint() const
{
    const Size size = ButtonSizeForFace({pressed_.width(), pressed_.height()});
    return {size.width, size.height};
}

void GuzikButton::TakeFaceSize()
{
    updateGeometry();
    setFixedSize(sizeHint());
}

void GuzikButton::Created(const ui::ControlCreateInfo&)
{
    // The dialog gave the template's size; the button keeps its top-left
    // corner and takes its pressed face's size plus the border.
    TakeFaceSize();
}

const QImage& GuzikButton::FaceImage(Face face) const
{
    switch (face) {
    case Face::Pressed: return pressed_;
    case Face::Focused: return focused_;
    case Face::Normal: break;
    }
    return normal_;
}

// The face of a scaled screen: the one drawn for the scale where the
// library or the application has it, else the plain face scaled smoothly;
// in either case of the size that fills the scaled button.
static QImage FaceForScale(const QImage& plain, FaceChoice choice, double scale, QSize size)
{
    QImage drawn;
    if (choice.source == FaceSource::Library || choice.source == FaceSource::LibraryFallback)
        drawn = ui::LoadPictureForScale(LibraryBitmapPath(choice.number).chopped(4).toStdString(), scale).toImage();
    else if (choice.source == FaceSource::Application)
        drawn = ui::LoadPictureForScale(ApplicationBitmapPath(choice.number).chopped(4).toStdString(), scale).toImage();
    const QImage& from = drawn.isNull() ? plain : drawn;
    QImage face = from.size() == size ? from : from.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    face.setDevicePixelRatio(1);
    return face.convertToFormat(QImage::Format_RGB32);
}

const QImage& GuzikButton::ShownFace(double scale)
{
    const Face face = core_.FaceShown();
    if (scale == 1)
        return FaceImage(face);
    const int index = static_cast<int>(face);
    ScaledFace& scaled = scaledFaces_[index];
    if (scaled.scale != scale) {
        const FaceChoice choices[3] = {normalChoice_, pressedChoice_, focusedChoice_};
        const QImage& plain = FaceImage(face);
        const guzikbox::FaceSize size = ScaledFaceSize({plain.width(), plain.height()}, scale);
        scaled = {scale, FaceForScale(plain, choices[index], scale, {size.width, size.height})};
    }
    return scaled.image;
}

void GuzikButton::paintEvent(QPaintEvent*)
{
    static const QImage checkerboard = ReadBitmap(LibraryBitmapPath(100));
    QPainter p(this);
    const double scale = devicePixelRatioF();
    const QImage& face = ShownFace(scale);
    const int border = ScaledBorder(scale);
    QImage shown = PaintButton(face.size() + QSize(2 * border, 2 * border), face, core_.Bits(), checkerboard, border);
    shown.setDevicePixelRatio(scale);
    p.drawImage(QPointF(0, 0), shown);
}

void GuzikButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        core_.Enable(isEnabled());
    QWidget::changeEvent(event);
}

void GuzikButton::focusInEvent(QFocusEvent*)
{
    core_.FocusIn();
}

void GuzikButton::focusOutEvent(QFocusEvent*)
{
    core_.FocusOut();
}

void GuzikButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space)
        core_.KeyDown(kVkSpace);
    else
        event->ignore(); // Enter, Esc, Tab and mnemonics belong to the dialog
}

void GuzikButton::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat())
        core_.KeyUp(kVkSpace);
    else
        event->ignore();
}

static Point ClientPoint(const QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    return {p.x(), p.y()};
}

void GuzikButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        core_.MouseDown(ClientPoint(event));
}

void GuzikButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        core_.MouseDown(ClientPoint(event));
}

void GuzikButton::mouseMoveEvent(QMouseEvent* event)
{
    core_.MouseMove(ClientPoint(event));
}

void GuzikButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        core_.MouseUp();
}

void GuzikButton::resizeEvent(QResizeEvent* event)
{
    core_.SetClientSize({width(), height()});
    QWidget::resizeEvent(event);
}

void GuzikButton::RepaintNow()
{
    if (isVisible())
        repaint();
}

bool GuzikButton::HasFocus() const
{
    return hasFocus();
}

void GuzikButton::TakeFocus()
{
    setFocus(Qt::MouseFocusReason);
}

// Qt keeps the mouse with the widget that the button went down on until it
// comes up, which is the capture the press cycle needs; nothing more to take.
void GuzikButton::CaptureMouse() {}

void GuzikButton::ReleaseMouse() {}

void GuzikButton::NotifyParentClicked()
{
    ui::NotifyParent(this, ui::BN_CLICKED);
}

bool RegisterButtonClass()
{
    return ui::RegisterWindowClass(kClassName,
                                   [](const ui::ControlCreateInfo& info) -> QWidget* { return new GuzikButton(info); });
}

// Loading the library registers the class.
static const bool g_registered = RegisterButtonClass();

} // namespace guzikbox
