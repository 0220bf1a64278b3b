#pragma once
// The push button of the window class "Guzikbox": it shows one of three
// faces (normal, pressed, focused) chosen by its control id and the screen,
// and tells its dialog of a click with BN_CLICKED.
#include "buttons/guzikbox_export.h"
#include "buttons/button_core.h"
#include "buttons/faces.h"
#include "ui/window_class.h"

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace guzikbox {

inline constexpr const char* kClassName = "Guzikbox";

// Where faces live: the library's own, and the application's.
QString LibraryBitmapPath(unsigned number);
QString ApplicationBitmapPath(unsigned number);

// The resource editor's loader of the edited file's resources (resource type,
// resource number): the resource's bytes, or nothing. One for the library;
// empty until the editor hands one over.
using EditorLoadCallback = std::function<std::vector<std::uint8_t>(unsigned type, unsigned name)>;
void SetEditorLoadCallback(EditorLoadCallback callback);
inline constexpr unsigned kRtBitmap = 2;
// The class name of the resource editor's main window.
inline constexpr const char* kEditorWindowClass = "rwswnd";
// Whether the widget is shown inside the resource editor: its topmost
// parent (or owner) is a window of the editor's class.
bool InResourceEditor(const QWidget* widget);

// The face base (1000 or 2000) of the screen the buttons are shown on.
int ScreenFaceBase();
// Tests: pretend a screen of these lines and colours; nothing gives the real one back.
void SetScreenForTesting(std::optional<std::pair<int, int>> linesAndColours);

class GUZIKBOX_EXPORT GuzikButton : public QWidget, public ui::DialogControl, private ButtonHost {
public:
    explicit GuzikButton(const ui::ControlCreateInfo& info);

    // BM_GETSTATE, BM_SETSTATE.
    int GetState() const { return core_.GetState(); }
    void SetState(bool pressed) { core_.SetState(pressed); }
    std::uint16_t StateBits() const { return core_.Bits(); }
    Face FaceShown() const { return core_.FaceShown(); }
    const QImage& FaceImage(Face face) const;

    // The pressed face's size plus the border, whatever size the button is
    // given: also what a form designer drops.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The dialog manager's side.
    unsigned GetDlgCode() const override { return core_.DialogCode(); }
    void SetButtonStyle(ui::Style style) override { core_.SetStyle(style); }
    void Created(const ui::ControlCreateInfo& info) override;
    void SetWindowText(const std::string& text) override;

protected:
    // Loads the faces of another control id and takes their size.
    void LoadFaces(int id);
    // A click: BN_CLICKED to the dialog that holds the button.
    void NotifyParentClicked() override;

    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void RepaintNow() override;
    bool HasFocus() const override;
    void TakeFocus() override;
    void CaptureMouse() override;
    void ReleaseMouse() override;

    void NameByFace();
    // The face to show on a screen of that scale, in its pixels.
    const QImage& ShownFace(double scale);
    // Takes the size of the faces loaded, and keeps it.
    void TakeFaceSize();

    ButtonCore core_{*this};
    int controlId_ = -1; // whose faces are shown
    FaceChoice normalChoice_, pressedChoice_, focusedChoice_;
    int faceBase_ = 1000;
    QImage normal_, pressed_, focused_;
    struct ScaledFace {
        double scale = 0;
        QImage image;
    };
    ScaledFace scaledFaces_[3]; // by Face, for the screen's scale
};

// Registers the class; done when the library is loaded. False when the name
// was taken.
bool RegisterButtonClass();

} // namespace guzikbox
