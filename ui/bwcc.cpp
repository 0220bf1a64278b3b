/*
 * Draws the grey 3-D controls with QPainter and reports their clicks to the parent as BN_CLICKED.
 * The push button loads numbered pictures from the template's module and draws its own face when
 * the normal picture is missing. Its mouse, key and focus handlers keep a few held flags; the face
 * to show is worked out from these and the focus at each paint. Its size must be set before
 * Created runs, since that compares it with the picture. The radio and check buttons leave input
 * and checked state to QAbstractButton and add the marks and the notice.
 */
#include "ui/bwcc.h"

#include "ui/accessibility.h"
#include "ui/images.h"
#include "ui/qt_text.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <cctype>

namespace ui {

namespace {


// The root must end in a slash, as none is added: ":/guzikbox/" and 1005 give
// ":/guzikbox/bitmap/1005".
QPixmap LoadBitmap(const std::string& root, int number)
{
    return LoadPicture(root + "bitmap/" + std::to_string(number));
}

// Both end pixels are drawn. The painter keeps the new pen, so callers set their own again before
// drawing text or shapes.
void HorizontalLine(QPainter& painter, int x0, int x1, int y, const QColor& colour)
{
    painter.setPen(colour);
    painter.drawLine(x0, y, x1, y);
}

void VerticalLine(QPainter& painter, int x, int y0, int y1, const QColor& colour)
{
    painter.setPen(colour);
    painter.drawLine(x, y0, x, y1);
}

// Greys a drawn area out by laying the ground over every other pixel.
void GreyOut(QPainter& painter, const QRect& r)
{
    QBrush dots(kBwccGround, Qt::Dense4Pattern);
    painter.fillRect(r, dots);
}

void DrawCheckMark(QPainter& painter, const QRect& box, const QColor& colour, qreal width)
{
    QPen pen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    const qreal x = box.x(), y = box.y(), w = box.width(), h = box.height();
    // The corners are fractions of the box, so the mark grows with it: a 20 by 20 box at the
    // origin gives (3, 11), (8, 16) and (17, 4).
    const QPointF points[] = {{x + w * 0.15, y + h * 0.55}, {x + w * 0.40, y + h * 0.80}, {x + w * 0.85, y + h * 0.20}};
    painter.drawPolyline(points, 3);
}

void DrawCross(QPainter& painter, const QRect& box, const QColor& colour, qreal width)
{
    QPen pen(colour, width, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    // Leaves a fifth of the box free on each side; a box 10 wide at 0 gives a cross from 2 to 8.
    // QRectF keeps the fractions and has true right and bottom edges, where QRect's lie one pixel
    // short.
    const QRectF r = QRectF(box).adjusted(box.width() * 0.2, box.height() * 0.2, -box.width() * 0.2,
                                          -box.height() * 0.2);
    painter.drawLine(r.topLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomLeft());
}

} // namespace

void DrawFocusRect(QPainter& painter, const QRect& r)
{
    QPen pen(Qt::black, 1, Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // With a one-pixel pen drawRect covers one pixel more than the width and height, so the
    // rectangle is made smaller to stay inside r.
    painter.drawRect(r.adjusted(0, 0, -1, -1));
}

bool IsBorDlgClass(const std::string& className)
{
    std::string lower;
    // Read as unsigned char because tolower is undefined for negative values, which a plain char
    // above 127 may have.
    for (unsigned char c : className)
        lower += static_cast<char>(std::tolower(c));
    return lower == "bordlg";
}

void DrawEdge3D(QPainter& painter, const QRect& r, bool raised)
{
    const QColor topLeft = raised ? kBwccLight : kBwccShadow;
    const QColor bottomRight = raised ? kBwccShadow : kBwccLight;
    HorizontalLine(painter, r.left(), r.right(), r.top(), topLeft);
    VerticalLine(painter, r.left(), r.top(), r.bottom(), topLeft);
    // Starting one pixel in leaves the bottom-left corner to the first colour; the right line
    // likewise spares the top-right one.
    HorizontalLine(painter, r.left() + 1, r.right(), r.bottom(), bottomRight);
    VerticalLine(painter, r.right(), r.top() + 1, r.bottom(), bottomRight);
}

// ---- BorShade -------------------------------------------------------------

BorShade::BorShade(const ControlCreateInfo& info) : QWidget(info.parent), style_(info.style)
{
    setFocusPolicy(Qt::NoFocus);
    // Mouse events go to whatever lies below, so a frame laid around other controls does not take
    // their clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    SetWindowText(info.text);
}

Style BorShade::Kind() const
{
    return style_ & BSS_KINDMASK;
}

void BorShade::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect r = rect();
    switch (Kind()) {
    case BSS_GROUP: DrawEdge3D(painter, r, false); break;
    case BSS_HDIP:
    case BSS_HBUMP: {
        // Centres the pair of lines: a height of 10 puts them at 4 and 5. The lower limit keeps
        // the first line inside a control only one pixel high.
        const int y = std::max(0, r.height() / 2 - 1);
        const bool dip = Kind() == BSS_HDIP;
        HorizontalLine(painter, r.left(), r.right(), y, dip ? kBwccShadow : kBwccLight);
        HorizontalLine(painter, r.left(), r.right(), y + 1, dip ? kBwccLight : kBwccShadow);
        break;
    }
    case BSS_VDIP:
    case BSS_VBUMP: {
        const int x = std::max(0, r.width() / 2 - 1);
        const bool dip = Kind() == BSS_VDIP;
        VerticalLine(painter, x, r.top(), r.bottom(), dip ? kBwccShadow : kBwccLight);
        VerticalLine(painter, x + 1, r.top(), r.bottom(), dip ? kBwccLight : kBwccShadow);
        break;
    }
    default:
        painter.fillRect(r, kBwccGround);
        DrawEdge3D(painter, r, true);
        break;
    }
    const QString caption = Q(GetWindowText());
    // A text without BSS_CAPTION is kept as the window text but not painted.
    if ((style_ & BSS_CAPTION) && !caption.isEmpty()) {
        painter.setPen(Qt::black);
        painter.drawText(r.adjusted(4, 1, -4, -1), Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, caption);
    }
}

// ---- BorBtn ---------------------------------------------------------------

BorButton::BorButton(const ControlCreateInfo& info) : QWidget(info.parent), id_(info.id)
{
    SetWindowText(info.text);
    bitmapStatic_ = (info.style & BBS_BITMAP) != 0;
    const bool high = IsHighResolution(CurrentScreenMetrics());
    // Numbers the normal face: id 5 is 1005 on a high-resolution screen and 2005 on a low one. The
    // other faces are counted from this base.
    const int base = info.id + (high ? 1000 : 2000);
    // Loaded at once, unlike the other faces, because HasBitmaps tests this picture and decides
    // between pictures and the drawn face.
    faces_[0] = LoadBitmap(info.resourceRoot, base);
    // A screen reader says what the picture says.
    if (const AccessibleText* caption = FindBitmapCaption(info.resourceRoot, base); caption && HasBitmaps())
        SetAccessibleText(this, *caption);
    resourceRoot_ = info.resourceRoot;
    faceBase_ = base;
    // A picture leaves here, so it never becomes the default button or takes focus.
    if (bitmapStatic_) {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        return;
    }
    default_ = (info.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    // Without WS_TABSTOP the Tab key passes the button by, but a click still focuses it.
    setFocusPolicy((info.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    if (!HasBitmaps())
        setAccessibleName(DrawnCaption());
}

// OK and Cancel go by the id and ignore the template's text. The accessible name uses the same
// words, so a screen reader says what is painted.
QString BorButton::DrawnCaption() const
{
    if (id_ == IDOK || id_ == IDCANCEL)
        return id_ == IDOK ? "OK" : "Cancel";
    return Q(WithoutMnemonic(GetWindowText()));
}

unsigned BorButton::GetDlgCode() const
{
    if (bitmapStatic_)
        return DLGC_STATIC;
    return DLGC_BUTTON | (default_ ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

// Takes over just the default state; the other bits of the new style are not kept. A picture has
// no such state and ignores the call.
void BorButton::SetButtonStyle(Style style)
{
    if (bitmapStatic_)
        return;
    default_ = (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    update();
}

bool BorButton::IsPressed() const
{
    // Dragging the held mouse off the button raises the face again without ending the press; the
    // space bar has no such condition.
    return spaceHeld_ || (mouseHeld_ && mouseInside_);
}

int BorButton::CurrentFace() const
{
    // Tested before the focus, since a pressed button usually has the focus too.
    if (IsPressed())
        return 1;
    return hasFocus() ? 2 : 0;
}

void BorButton::Created(const ControlCreateInfo&)
{
    const QSize face = faces_[0].size();
    // One side too large is enough, and then both sides are set: a 60 by 40 face in a 50 by 45
    // control gives 62 by 42. The two extra pixels leave room for the default frame.
    if (!bitmapStatic_ && HasBitmaps() && (face.width() > width() || face.height() > height()))
        resize(face + QSize(2, 2));
}

QRect BorButton::FaceRect() const
{
    if (!HasBitmaps())
        return rect();
    const QSize face = faces_[0].size();
    if (bitmapStatic_)
        return QRect(QPoint(0, 0), face);
    return QRect(QPoint((width() - face.width()) / 2, (height() - face.height()) / 2), face);
}

QPixmap BorButton::FaceForScale(int face, double scale)
{
    // A pressed or focused face that the module lacks is replaced by the normal one.
    const QPixmap& plain = bitmapStatic_ || Face(face).isNull() ? faces_[0] : Face(face);
    if (PictureScaleFor(scale) == 1)
        return plain;
    // Each face keeps one scaled picture, loaded again when the scale changes, as when the window
    // moves to another screen.
    if (scaledFor_[face] != scale) {
        // With base 1005 the pressed face is 3005 and the focused one 5005.
        const int number = bitmapStatic_ ? faceBase_ : faceBase_ + 2000 * face;
        scaledFaces_[face] = LoadPictureForScale(resourceRoot_ + "bitmap/" + std::to_string(number), scale);
        // Falls back to the normal face at the same scale; the test for face 0 ends the recursion.
        if (scaledFaces_[face].isNull() && face != 0)
            scaledFaces_[face] = FaceForScale(0, scale);
        // Noted even when nothing was found, so a missing picture is not looked for at each paint.
        scaledFor_[face] = scale;
    }
    return scaledFaces_[face].isNull() ? plain : scaledFaces_[face];
}

void BorButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!HasBitmaps() && !bitmapStatic_) {
        PaintDrawnFace(painter, CurrentFace());
        if (!isEnabled())
            GreyOut(painter, rect());
        return;
    }
    // A picture does not fill its ground, so what lies below shows around it.
    if (!bitmapStatic_)
        painter.fillRect(rect(), kBwccGround);
    // Only a picture control can get here without a bitmap; it stays blank.
    if (!HasBitmaps())
        return;
    // A picture drawn for the scale shows pixel for pixel; the plain one is
    // scaled smoothly where the module has no other.
    const QRect at = FaceRect();
    // The default button's frame: a pixel around the face.
    if (default_ && !bitmapStatic_)
        painter.fillRect(at.adjusted(-1, -1, 1, 1), Qt::black);
    const QPixmap face = FaceForScale(bitmapStatic_ ? 0 : CurrentFace(), devicePixelRatioF());
    if (face.devicePixelRatio() > 1) {
        // The pixmap's own pixel ratio gives its size on screen, so a corner is enough and nothing
        // is stretched.
        painter.drawPixmap(QPointF(at.topLeft()), face);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(at, face);
    }
    if (!bitmapStatic_ && !isEnabled())
        GreyOut(painter, rect());
}

const QPixmap& BorButton::Face(int face)
{
    // The flag is kept apart from the pixmap because a null pixmap can also mean that the module
    // has none; testing that alone would repeat the search.
    if (!facesLoaded_[face]) {
        faces_[face] = LoadBitmap(resourceRoot_, faceBase_ + 2000 * face);
        facesLoaded_[face] = true;
    }
    return faces_[face];
}

void BorButton::PaintDrawnFace(QPainter& painter, int face)
{
    const QRect all = rect();
    painter.fillRect(all, kBwccGround);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(all.adjusted(0, 0, -1, -1));
    QRect inner = all.adjusted(1, 1, -1, -1);
    // The default button gets a second black line, which takes one pixel from each side of the
    // room inside.
    if (default_) {
        painter.drawRect(inner.adjusted(0, 0, -1, -1));
        inner.adjust(1, 1, -1, -1);
    }
    const bool pressed = face == 1;
    // A pressed face has shadow at the top and left only, and its content moves one pixel down and
    // right.
    if (pressed) {
        HorizontalLine(painter, inner.left(), inner.right(), inner.top(), kBwccShadow);
        VerticalLine(painter, inner.left(), inner.top(), inner.bottom(), kBwccShadow);
    } else {
        DrawEdge3D(painter, inner, true);
        DrawEdge3D(painter, inner.adjusted(1, 1, -1, -1), true);
    }
    QRect content = inner.adjusted(3, 3, -3, -3);
    if (pressed)
        content.translate(1, 1);

    const bool standard = id_ == IDOK || id_ == IDCANCEL;
    // Other captions keep their "&" marks, which TextShowMnemonic turns into underlines.
    const QString caption = standard ? DrawnCaption() : Q(GetWindowText());
    QRect captionRect = content;
    if (standard) {
        // The glyph takes the full height but at most a third of the width, and at least 6 pixels:
        // content of 45 by 20 gives 15, with strokes 3 wide.
        const int side = std::max(6, std::min(content.height(), content.width() / 3));
        const QRect glyph(content.left() + 1, content.top() + (content.height() - side) / 2, side, side);
        painter.setRenderHint(QPainter::Antialiasing);
        if (id_ == IDOK)
            DrawCheckMark(painter, glyph, QColor(0, 160, 0), std::max(2.0, side / 5.0));
        else
            DrawCross(painter, glyph, QColor(208, 0, 0), std::max(2.0, side / 5.0));
        painter.setRenderHint(QPainter::Antialiasing, false);
        captionRect.setLeft(glyph.right() + 2);
    }
    painter.setPen(isEnabled() ? QColor(Qt::black) : kBwccShadow);
    const int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
    painter.drawText(captionRect, flags, caption);
    // Face 1 hides whether the button has the focus, so that is asked separately.
    if (face == 2 || (pressed && hasFocus())) {
        QRect text = painter.fontMetrics().boundingRect(captionRect, flags, caption).adjusted(-2, -1, 2, 1);
        // The cut keeps the dotted frame of a long caption off the button's edge.
        DrawFocusRect(painter, text.intersected(content.adjusted(-1, -1, 1, 1)));
    }
}

void BorButton::mousePressEvent(QMouseEvent* event)
{
    // While the space bar holds the button a mouse press is ignored, so the two cannot overlap
    // into two clicks.
    if (bitmapStatic_ || event->button() != Qt::LeftButton || spaceHeld_)
        return;
    if (focusPolicy() != Qt::NoFocus && !hasFocus())
        setFocus(Qt::MouseFocusReason);
    mouseHeld_ = true;
    mouseInside_ = true;
    repaint();
}

void BorButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends a double-click event in place of the second press; without this the second of two
    // quick clicks would be lost.
    mousePressEvent(event);
}

void BorButton::mouseMoveEvent(QMouseEvent* event)
{
    if (!mouseHeld_)
        return;
    const bool inside = rect().contains(event->position().toPoint());
    // Repaints only when the pointer crosses the edge, not at each move.
    if (inside != mouseInside_) {
        mouseInside_ = inside;
        repaint();
    }
}

void BorButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (!mouseHeld_ || event->button() != Qt::LeftButton)
        return;
    const bool inside = rect().contains(event->position().toPoint());
    mouseHeld_ = false;
    // Letting go outside cancels the press. Click may delete the button, so nothing may follow it
    // here.
    if (inside)
        Click();
    else
        repaint();
}

void BorButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Space || bitmapStatic_) {
        // Other keys go to the base class, which lets them travel on to the parent.
        QWidget::keyPressEvent(event);
        return;
    }
    // Auto-repeat is swallowed, and space does nothing while the mouse holds the button.
    if (!event->isAutoRepeat() && !mouseHeld_ && !spaceHeld_) {
        spaceHeld_ = true;
        repaint();
    }
}

void BorButton::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Space || bitmapStatic_) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    // The click comes on release, and only if the press was seen here and the focus has not left
    // since.
    if (!event->isAutoRepeat() && spaceHeld_)
        Click();
}

void BorButton::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void BorButton::focusOutEvent(QFocusEvent* event)
{
    // Drops a press in progress, so a release that arrives after the focus has gone does not
    // click.
    spaceHeld_ = false;
    mouseHeld_ = false;
    QWidget::focusOutEvent(event);
    update();
}

void BorButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(event);
}

void BorButton::Click()
{
    // The flags are cleared and the raised face is drawn before the parent is told, because its
    // handler may run for long, for instance in a modal dialog.
    spaceHeld_ = false;
    mouseHeld_ = false;
    repaint();
    NotifyParent(this, BN_CLICKED); // may delete this button
}

// ---- BorRadio, BorCheck ---------------------------------------------------

BorCheckButton::BorCheckButton(const ControlCreateInfo& info, bool radio) : QAbstractButton(info.parent), radio_(radio)
{
    const Style type = info.style & BS_TYPEMASK;
    // The other types do not change their own mark when clicked; they only notify the parent.
    automatic_ = type == BS_AUTOCHECKBOX || type == BS_AUTORADIOBUTTON || type == BS_AUTO3STATE;
    setCheckable(true);
    setAutoExclusive(false); // the dialog groups automatic radio buttons by WS_GROUP
    setText(Q(info.text));
    setFocusPolicy((info.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    // Qt emits clicked for user clicks and click(), not for setChecked, so setting the state from
    // code sends no notice.
    connect(this, &QAbstractButton::clicked, this, [this] { NotifyParent(this, BN_CLICKED); });
}

unsigned BorCheckButton::GetDlgCode() const
{
    return DLGC_BUTTON | (radio_ ? DLGC_RADIOBUTTON : 0);
}

std::string BorCheckButton::GetWindowText() const
{
    return text().toStdString();
}
void BorCheckButton::SetWindowText(const std::string& text)
{
    setText(Q(text));
}

void BorCheckButton::nextCheckState()
{
    // Also called by the exclusive group to clear the radio button checked before.
    if (automatic_)
        setChecked(!isChecked());
}

bool BorCheckButton::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}

QRect BorCheckButton::MarkRect() const
{
    // A font height of 12 gives 10, made 11. Both limits are odd, so the last step cannot pass 15.
    const int side = std::clamp(fontMetrics().height() - 2, 9, 15) | 1; // odd: a centre pixel
    return QRect(0, (height() - side) / 2, side, side);
}

void BorCheckButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect mark = MarkRect();
    if (radio_) {
        const int cx = mark.center().x(), cy = mark.center().y();
        const int half = mark.width() / 2;
        // An odd side puts the corners on whole pixels: side 15 gives a half of 7, equal on all
        // four sides of the centre.
        const QPoint top(cx, cy - half), right(cx + half, cy), bottom(cx, cy + half), left(cx - half, cy);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kBwccGround);
        painter.drawPolygon(QPolygon({top, right, bottom, left}));
        // A two-pixel chiselled edge: raised, or sunk when checked or held.
        const bool sunk = isChecked() || isDown();
        for (int inset = 0; inset < 2; ++inset) {
            const QPoint t = top + QPoint(0, inset), r = right - QPoint(inset, 0);
            const QPoint b = bottom - QPoint(0, inset), l = left + QPoint(inset, 0);
            // Inset 0 is the outer line and 1 the inner. Sunk, the upper sides are shadow then
            // black and the lower ones light; raised, the upper sides are light and the lower ones
            // black then shadow.
            painter.setPen(sunk ? (inset ? QColor(Qt::black) : kBwccShadow) : kBwccLight);
            painter.drawLine(l, t);
            painter.drawLine(t, r);
            painter.setPen(sunk ? kBwccLight : (inset ? kBwccShadow : QColor(Qt::black)));
            painter.drawLine(r, b);
            painter.drawLine(b, l);
        }
        if (isChecked()) {
            // The dot reaches half as far as the diamond: 3 pixels from the centre for a half of
            // 7, and never under 2.
            const int dot = std::max(2, half / 2);
            painter.setPen(Qt::NoPen);
            painter.setBrush(isEnabled() ? QColor(Qt::black) : kBwccShadow);
            painter.drawPolygon(
                QPolygon({QPoint(cx, cy - dot), QPoint(cx + dot, cy), QPoint(cx, cy + dot), QPoint(cx - dot, cy)}));
        }
    } else {
        // The box turns grey while held as well as when disabled, which shows the press before the
        // mark changes.
        painter.fillRect(mark, isEnabled() && !isDown() ? kBwccLight : kBwccGround);
        DrawEdge3D(painter, mark, false);
        HorizontalLine(painter, mark.left() + 1, mark.right() - 1, mark.top() + 1, Qt::black);
        VerticalLine(painter, mark.left() + 1, mark.top() + 1, mark.bottom() - 1, Qt::black);
        if (isChecked()) {
            painter.setRenderHint(QPainter::Antialiasing);
            // The uneven margins clear the edge, two pixels thick at the top and left but one at
            // the bottom and right.
            DrawCheckMark(painter, mark.adjusted(2, 2, -1, -1), isEnabled() ? QColor(Qt::black) : kBwccShadow, 2.0);
            painter.setRenderHint(QPainter::Antialiasing, false);
        }
    }
    const QRect textRect = rect().adjusted(mark.width() + 4, 0, 0, 0);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic;
    painter.setPen(isEnabled() ? QColor(Qt::black) : kBwccShadow);
    painter.drawText(textRect, flags, text());
    // Without a caption there is nothing to frame, so the focus is not shown.
    if (hasFocus() && !text().isEmpty()) {
        const QRect around = painter.fontMetrics().boundingRect(textRect, flags, text()).adjusted(-1, 0, 1, 0);
        DrawFocusRect(painter, around.intersected(rect()));
    }
}

} // namespace ui
