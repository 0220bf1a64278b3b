#pragma once
// The 3-D controls that dialog templates name, drawn by us:
//   BorDlg     the dialog class with the grey ground (as a control: a grey panel)
//   BorShade   by the low four bits of its style: BSS_GROUP recessed frame,
//              BSS_HDIP / BSS_VDIP recessed lines, BSS_HBUMP / BSS_VBUMP raised
//              lines, BSS_RGROUP (and 0) raised grey panel. Frames and lines
//              leave the ground between them as it is.
//   BorStatic  static text on the ground below it (the styles of "static").
//   BorBtn     a push button showing pictures: bitmaps id + 1000 (normal),
//              id + 3000 (pressed), id + 5000 (focused) from the template's
//              module (id + 2000, 4000, 6000 on a low-resolution screen); ids 1
//              and 2 without pictures of their own show our OK and Cancel faces,
//              other ids without pictures a grey button with the text. A
//              button whose pictures are larger than its rectangle grows to
//              them and a one-pixel frame around them, black on the default
//              button. On a scaled screen it shows the pictures drawn for the
//              scale (ui/images.h) where the module has them.
//              With BBS_BITMAP it is a picture only: bitmap id + 1000 (+ 2000 on
//              a low-resolution screen), no focus, no clicks.
//   BorRadio   radio button with a diamond mark; BorCheck check box with a
//              check mark in a recessed square (button styles as for "button").
#include "ui/window_class.h"

#include <QAbstractButton>
#include <QColor>
#include <QPainter>
#include <QPixmap>

#include <string>

namespace ui {

// The colours of the 3-D look.
inline const QColor kBwccGround{192, 192, 192};
inline const QColor kBwccShadow{128, 128, 128};
inline const QColor kBwccLight{255, 255, 255};

// Whether a dialog class paints the grey ground ("BorDlg", any case).
bool IsBorDlgClass(const std::string& className);

// Draws a one-pixel 3-D edge around r: raised (light top-left, shadow
// bottom-right) or sunken (the other way round).
void DrawEdge3D(QPainter& painter, const QRect& r, bool raised);
// Draws the dotted focus rectangle along the inside of r.
void DrawFocusRect(QPainter& painter, const QRect& r);

class BorShade : public QWidget, public DialogControl {
public:
    explicit BorShade(const ControlCreateInfo& info);
    unsigned GetDlgCode() const override { return DLGC_STATIC; }
    Style Kind() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Style style_;
};

class BorButton : public QWidget, public DialogControl {
public:
    explicit BorButton(const ControlCreateInfo& info);
    unsigned GetDlgCode() const override;
    void SetButtonStyle(Style style) override;
    void Created(const ControlCreateInfo& info) override;

    bool IsBitmapStatic() const { return bitmapStatic_; }
    bool IsDefault() const { return default_; }
    bool IsPressed() const;
    // The face shown now: 0 normal, 1 pressed, 2 focused.
    int CurrentFace() const;
    // Whether the pictures came from the module (false: drawn by us).
    bool HasBitmaps() const { return !faces_[0].isNull(); }
    // Where the face shows in the control: its picture, centred, or all of it.
    QRect FaceRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void PaintDrawnFace(QPainter& painter, int face);
    // The picture of a face; the pressed and the focused ones are loaded
    // when first shown (a null pixmap: the module has none).
    const QPixmap& Face(int face);
    // The picture drawn for the screen's scale, else the plain one.
    QPixmap FaceForScale(int face, double scale);
    // The caption of the face drawn without pictures, mnemonic marks left out.
    QString DrawnCaption() const;
    void Click();

    int id_;
    bool bitmapStatic_ = false;
    bool default_ = false;
    bool spaceHeld_ = false;
    bool mouseHeld_ = false;
    bool mouseInside_ = false;
    QPixmap faces_[3]; // normal, pressed, focused
    bool facesLoaded_[3] = {true, false, false};
    QPixmap scaledFaces_[3]; // drawn for scaledFor_[face]
    double scaledFor_[3] = {1, 1, 1};
    std::string resourceRoot_;
    int faceBase_ = 0; // the normal face's bitmap number
};

// BorRadio (radio = true) and BorCheck.
class BorCheckButton : public QAbstractButton, public DialogControl {
public:
    BorCheckButton(const ControlCreateInfo& info, bool radio);
    unsigned GetDlgCode() const override;
    std::string GetWindowText() const override;
    void SetWindowText(const std::string& text) override;
    bool IsRadio() const { return radio_; }
    // The rectangle of the mark (box or diamond) in the control.
    QRect MarkRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override;
    bool hitButton(const QPoint& pos) const override;

private:
    bool radio_;
    bool automatic_;
};

} // namespace ui
