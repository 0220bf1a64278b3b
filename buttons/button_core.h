#pragma once
// The bitmap button's state and press cycle, free of any window system.
// A window wraps one ButtonCore and forwards its events; the core calls back
// through ButtonHost for what only the window can do.
#include <cstdint>

namespace guzikbox {

// State bits of a button.
enum : std::uint16_t {
    kStateDisabled = 0x0001,
    kStateFocus = 0x0002,
    kStatePressed = 0x0004,  // held by the space bar or BM_SETSTATE
    kStateTracking = 0x0008, // left mouse button went down on the control
    kStateOutside = 0x0010,  // mouse outside while tracking
    kStateDefault = 0x0020,  // default push button: black border
};

// Style bits the button honours at creation.
enum : std::uint32_t {
    kBsPushButton = 0x0,
    kBsDefPushButton = 0x1,
    kWsDisabled = 0x08000000,
};

// Dialog codes answered to the dialog manager.
enum : unsigned {
    kDlgcDefPushButton = 0x0010,
    kDlgcUndefPushButton = 0x0020,
    kDlgcButton = 0x2000,
};

enum : unsigned { kVkSpace = 0x20 };

enum class Face { Normal, Pressed, Focused };

struct Point {
    int x = 0;
    int y = 0;
};

struct Size {
    int width = 0;
    int height = 0;
};

// True when p lies inside the client rectangle shrunk by one pixel on every side.
bool HitTest(Point p, Size client);

// The size a button takes: its pressed face plus a one-pixel border.
Size ButtonSizeForFace(Size pressedFace);

class ButtonHost {
public:
    virtual ~ButtonHost() = default;
    virtual void RepaintNow() = 0; // the state changed: draw at once
    virtual bool HasFocus() const = 0;
    virtual void TakeFocus() = 0;
    virtual void CaptureMouse() = 0;
    virtual void ReleaseMouse() = 0;
    // The click notification to the parent. The host may be destroyed in it:
    // the core touches nothing after it returns.
    virtual void NotifyParentClicked() = 0;
};

class ButtonCore {
public:
    explicit ButtonCore(ButtonHost& host) : host_(host) {}

    // Default and disabled bits from the creation style.
    void Create(std::uint32_t style);
    void SetClientSize(Size size) { client_ = size; }

    void Enable(bool enabled);
    void FocusIn();
    void FocusOut();
    void KeyDown(unsigned vk);
    void KeyUp(unsigned vk);
    void MouseDown(Point p); // also a double click
    void MouseMove(Point p);
    void MouseUp();

    unsigned DialogCode() const;
    int GetState() const;          // BM_GETSTATE
    void SetState(bool pressed);   // BM_SETSTATE
    void SetStyle(unsigned style); // BM_SETSTYLE

    std::uint16_t Bits() const { return bits_; }
    bool Has(std::uint16_t mask) const { return (bits_ & mask) == mask; }
    Face FaceShown() const;

private:
    void SetStateBits(std::uint16_t mask, bool on);
    void NotifyClick();

    ButtonHost& host_;
    std::uint16_t bits_ = 0;
    Size client_;
};

} // namespace guzikbox
