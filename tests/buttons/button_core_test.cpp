/*
 * Drives the push button's logic without a window and checks its faces, clicks and state bits.
 * RecordingHost plays the window: the core calls it to repaint, capture the mouse, take focus or
 * report a click, and it calls back into the core when focus changes. Apply turns short event
 * texts into core calls, so that whole press cycles can stand in a table. A press is held by
 * either the mouse or the space key, and while one holds, the other is ignored.
 */
#include "buttons/button_core.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace guzikbox;

namespace {

char FaceLetter(Face f)
{
    // Pressed is tested first, so a button that is both pressed and focused shows as P.
    return f == Face::Pressed ? 'P' : f == Face::Focused ? 'F' : 'N';
}

// Stands in for the window: keeps the focus and records what the core asks.
class RecordingHost : public ButtonHost {
public:
    // Declared first, so it is constructed before the members below have their values; its
    // constructor must not call back into the host.
    ButtonCore core{*this};
    bool focus = false;
    bool captured = false;
    int paints = 0;
    std::string clicks; // the face shown when each click was sent

    void RepaintNow() override { ++paints; }
    bool HasFocus() const override { return focus; }
    void TakeFocus() override
    {
        // The flag is set before the core is told, and the core hears of it at once, inside the
        // call that asked for focus. MouseDown therefore goes on with the focus bit already set.
        focus = true;
        core.FocusIn();
    }
    void CaptureMouse() override { captured = true; }
    void ReleaseMouse() override { captured = false; }
    // Records the face at the moment of the click: F shows that the button was already released
    // when the parent heard of it.
    void NotifyParentClicked() override { clicks += FaceLetter(core.FaceShown()); }

    void LoseFocus()
    {
        focus = false;
        core.FocusOut();
    }
};

// Events: "down X Y", "dbl X Y", "move X Y", "up", "space", "space-up",
// "key", "focus", "blur", "set 1", "set 0".
void Apply(RecordingHost& h, const std::string& event)
{
    // Events without numbers leave x and y at 0. A double click goes in as a plain press, so the
    // second press of a pair isn't lost.
    std::istringstream in(event);
    std::string verb;
    int x = 0, y = 0;
    in >> verb >> x >> y;
    if (verb == "down" || verb == "dbl")
        h.core.MouseDown({x, y});
    else if (verb == "move")
        h.core.MouseMove({x, y});
    else if (verb == "up")
        h.core.MouseUp();
    else if (verb == "space")
        h.core.KeyDown(kVkSpace);
    else if (verb == "space-up")
        h.core.KeyUp(kVkSpace);
    else if (verb == "key") {
        // Both halves of the key press are sent, so neither one alone may start or end a hold.
        h.core.KeyDown(0x0D);
        h.core.KeyUp(0x0D);
    } else if (verb == "focus")
        h.TakeFocus();
    else if (verb == "blur")
        h.LoseFocus();
    else if (verb == "set")
        h.core.SetState(x != 0);
    else
        FAIL() << "unknown event " << event;
}

struct Cycle {
    const char* name;
    std::vector<std::string> events;
    std::string faces;  // face after each event
    std::string clicks; // face shown at each click sent
    std::uint16_t bits; // at the end
};

} // namespace

TEST(ButtonPressCycle, EventSequences)
{
    // Client 65 x 41: the border is x 0 and 64, y 0 and 40.
    const std::vector<Cycle> cycles = {
        {"border pixel", {"down 0 0", "up", "down 64 20", "up", "down 20 40", "up"}, "NNNNNN", "", 0},
        {"just inside the border", {"down 1 1", "up"}, "PF", "F", kStateFocus},
        {"just inside bottom right", {"down 63 39", "up"}, "PF", "F", kStateFocus},
        {"space held with repeats", {"focus", "space", "space", "space", "space-up"}, "FPPPF", "F", kStateFocus},
        {"other keys do nothing", {"focus", "key"}, "FF", "", kStateFocus},
        {"mouse ignored while space holds",
         {"focus", "space", "down 10 10", "up", "space-up"},
         "FPPPF",
         "F",
         kStateFocus},
        {"space ignored while mouse holds", {"down 10 10", "space", "space-up", "up"}, "PPPF", "F", kStateFocus},
        {"drag out and back in", {"down 10 10", "move 70 10", "move 10 10", "up"}, "PFPF", "F", kStateFocus},
        {"drag out onto the border and release", {"down 10 10", "move 0 10", "up"}, "PFF", "", kStateFocus},
        {"double click gives two clicks", {"down 10 10", "up", "dbl 10 10", "up"}, "PFPF", "FF", kStateFocus},
        {"focus lost while space holds", {"focus", "space", "blur", "space-up"}, "FPNN", "", 0},
        {"focus lost while mouse holds", {"down 10 10", "blur", "up"}, "PNN", "", 0},
        {"BM_SETSTATE then space up", {"set 1", "space-up"}, "PN", "N", 0},
        {"BM_SETSTATE then mouse is ignored", {"set 1", "down 10 10", "up", "set 0"}, "PPPN", "", 0},
    };
    for (const Cycle& c : cycles) {
        SCOPED_TRACE(c.name);
        RecordingHost h;
        h.core.Create(0);
        // The size must be known before the first mouse event, since a press counts only inside
        // the border.
        h.core.SetClientSize({65, 41});
        std::string faces;
        for (const std::string& e : c.events) {
            Apply(h, e);
            // One letter per event, so the position of a mismatch in the string names the event
            // that caused it.
            faces += FaceLetter(h.core.FaceShown());
        }
        EXPECT_EQ(faces, c.faces);
        EXPECT_EQ(h.clicks, c.clicks);
        EXPECT_EQ(h.core.Bits(), c.bits);
        // Every sequence must end with the mouse released, whether by a click, a release outside
        // or lost focus.
        EXPECT_FALSE(h.captured);
    }
}

TEST(ButtonPressCycle, MouseHoldCapturesAndDoesNotCountAsPressedState)
{
    RecordingHost h;
    h.core.SetClientSize({65, 41});
    h.core.MouseDown({5, 5});
    EXPECT_TRUE(h.captured);
    EXPECT_TRUE(h.focus);
    // A mouse hold shows the pressed face but isn't reported as pressed state; only SetState turns
    // the result to 1.
    EXPECT_EQ(h.core.GetState(), 0);
    h.core.SetState(true);
    EXPECT_EQ(h.core.GetState(), 1);
}

TEST(ButtonState, CreationStyle)
{
    struct Case {
        std::uint32_t style;
        std::uint16_t bits;
    };
    // The default mark needs the low five bits to equal 1: 0x11 has bit 0 set and still doesn't
    // count. The disabled rows differ from the others by the bit 0x08000000.
    for (const Case& c : std::vector<Case>{{0x50010000, 0},
                                           {0x50010001, kStateDefault},
                                           {0x50010011, 0}, // low five bits 0x11: not default
                                           {0x58010000, kStateDisabled},
                                           {0x58010001, kStateDefault | kStateDisabled}}) {
        RecordingHost h;
        h.core.Create(c.style);
        EXPECT_EQ(h.core.Bits(), c.bits) << std::hex << c.style;
    }
}

TEST(ButtonState, StyleEnableAndDialogCode)
{
    RecordingHost h;
    h.core.Create(kBsDefPushButton);
    EXPECT_EQ(h.core.DialogCode(), 0x2010u);
    // Counted from here, so any drawing done during creation doesn't matter.
    const int paints = h.paints;
    h.core.SetStyle(kBsPushButton);
    EXPECT_EQ(h.paints, paints + 1); // drawn at once
    EXPECT_EQ(h.core.DialogCode(), 0x2020u);
    h.core.SetStyle(kBsDefPushButton);
    EXPECT_TRUE(h.core.Has(kStateDefault));
    // 0x0B also has bit 0 set, so testing that bit alone would wrongly keep the button default.
    h.core.SetStyle(0x0B);
    EXPECT_FALSE(h.core.Has(kStateDefault));

    h.core.Enable(false);
    EXPECT_TRUE(h.core.Has(kStateDisabled));
    h.core.Enable(true);
    EXPECT_FALSE(h.core.Has(kStateDisabled));
    const int before = h.paints;
    h.core.Enable(true); // nothing changed, nothing drawn
    EXPECT_EQ(h.paints, before);
}

TEST(ButtonState, MaskTestNeedsAllBits)
{
    RecordingHost h;
    h.core.FocusIn();
    EXPECT_TRUE(h.core.Has(kStateFocus));
    // Only one of the two asked bits is set, so a test for any common bit would wrongly pass.
    EXPECT_FALSE(h.core.Has(kStateFocus | kStatePressed));
}

TEST(ButtonGeometry, HitRectangleAndSize)
{
    // The hit area runs from 1 to 63 across and 1 to 39 down, leaving out one border pixel on each
    // side.
    const Size client{65, 41};
    EXPECT_FALSE(HitTest({0, 20}, client));
    EXPECT_FALSE(HitTest({20, 0}, client));
    EXPECT_FALSE(HitTest({64, 20}, client));
    EXPECT_FALSE(HitTest({20, 40}, client));
    EXPECT_TRUE(HitTest({1, 1}, client));
    EXPECT_TRUE(HitTest({63, 39}, client));
    // The size is the face plus that border on both sides: 63 + 2 = 65, and 30 + 2 = 32 below.
    EXPECT_EQ(ButtonSizeForFace({63, 39}).width, 65);
    EXPECT_EQ(ButtonSizeForFace({63, 30}).height, 32);
}
