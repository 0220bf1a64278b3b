#include "buttons/button_core.h"

namespace guzikbox {

bool HitTest(Point p, Size client)
{
    return p.x >= 1 && p.x <= client.width - 2 && p.y >= 1 && p.y <= client.height - 2;
}

Size ButtonSizeForFace(Size pressedFace)
{
    return {pressedFace.width + 2, pressedFace.height + 2};
}

void ButtonCore::Create(std::uint32_t style)
{
    if ((style & 0x1F) == kBsDefPushButton)
        SetStateBits(kStateDefault, true);
    if (style & kWsDisabled)
        SetStateBits(kStateDisabled, true);
}

void ButtonCore::Enable(bool enabled)
{
    SetStateBits(kStateDisabled, !enabled);
}

void ButtonCore::FocusIn()
{
    SetStateBits(kStateFocus, true);
}

void ButtonCore::FocusOut()
{
    // A press that loses the focus ends without a click; the mouse is let go too.
    if (bits_ & kStateTracking)
        host_.ReleaseMouse();
    SetStateBits(kStateFocus | kStatePressed | kStateTracking | kStateOutside, false);
}

void ButtonCore::KeyDown(unsigned vk)
{
    if (vk == kVkSpace && !(bits_ & kStatePressed) && !(bits_ & kStateTracking))
        SetStateBits(kStatePressed, true);
}

void ButtonCore::KeyUp(unsigned vk)
{
    if (vk == kVkSpace && (bits_ & kStatePressed))
        NotifyClick();
}

void ButtonCore::MouseDown(Point p)
{
    if (!HitTest(p, client_) || (bits_ & kStatePressed))
        return;
    if (!host_.HasFocus())
        host_.TakeFocus();
    SetStateBits(kStateTracking, true);
    host_.CaptureMouse();
}

void ButtonCore::MouseMove(Point p)
{
    if (bits_ & kStateTracking)
        SetStateBits(kStateOutside, !HitTest(p, client_));
}

void ButtonCore::MouseUp()
{
    if (!(bits_ & kStateTracking))
        return;
    host_.ReleaseMouse();
    if (bits_ & kStateOutside)
        SetStateBits(kStateTracking | kStateOutside, false);
    else
        NotifyClick();
}

unsigned ButtonCore::DialogCode() const
{
    return kDlgcButton | ((bits_ & kStateDefault) ? kDlgcDefPushButton : kDlgcUndefPushButton);
}

int ButtonCore::GetState() const
{
    return (bits_ & kStatePressed) ? 1 : 0;
}

void ButtonCore::SetState(bool pressed)
{
    SetStateBits(kStatePressed, pressed);
}

void ButtonCore::SetStyle(unsigned style)
{
    SetStateBits(kStateDefault, style == kBsDefPushButton);
}

Face ButtonCore::FaceShown() const
{
    if ((bits_ & (kStatePressed | kStateTracking)) && !(bits_ & kStateOutside))
        return Face::Pressed;
    if (bits_ & kStateFocus)
        return Face::Focused;
    return Face::Normal;
}

void ButtonCore::SetStateBits(std::uint16_t mask, bool on)
{
    const std::uint16_t next = on ? (bits_ | mask) : (bits_ & ~mask);
    if (next == bits_)
        return;
    bits_ = next;
    host_.RepaintNow();
}

void ButtonCore::NotifyClick()
{
    SetStateBits(kStatePressed | kStateTracking | kStateOutside, false);
    host_.NotifyParentClicked();
}

} // namespace guzikbox
