/*
 * Checks how a message box type is split into a template number, a default button, and the buttons
 * and icon to show. These are plain functions of the type's bits, so no window is opened.
 */
#include "buttons/message_box_layout.h"

#include <gtest/gtest.h>

using namespace guzikbox;

TEST(MessageBoxLayout, TemplateFromType)
{
    struct Case {
        unsigned type;
        int number; // -1: none
    };
    // The number is (icon digit + 1) * 10 + button digit: 0x24 gives 3 * 10 + 4 = 34. Button
    // digits above 5 and icon digits above 4 have no template, and higher bits do not matter.
    for (const Case& c : {Case{0x24, 34}, Case{0x23, 33}, Case{0x223, 33}, Case{0x30, 40}, Case{0x1030, 40},
                          Case{0x100, 10}, Case{0x00, 10}, Case{0x15, 25}, Case{0x45, 55}, Case{0x06, -1},
                          Case{0x07, -1}, Case{0x50, -1}, Case{0x70, -1}, Case{0xFF30, 40}}) {
        const auto number = TemplateNumber(c.type);
        EXPECT_EQ(number ? *number : -1, c.number) << std::hex << c.type;
    }
}

TEST(MessageBoxLayout, DefaultButton)
{
    struct Case {
        unsigned type;
        int id;
    };
    // The 0x100 digit counts along the buttons: 0x124 picks the second, 7. Past the last button
    // the result is 0.
    for (const Case& c : {Case{0x24, 6}, Case{0x124, 7}, Case{0x224, 0}, Case{0x23, 6}, Case{0x123, 7}, Case{0x223, 2},
                          Case{0x30, 1}, Case{0x100, 0}, Case{0x02, 3}, Case{0x102, 4}, Case{0x202, 5}, Case{0x05, 4},
                          Case{0x105, 2}, Case{0x101, 2}, Case{0x323, 0}})
        EXPECT_EQ(DefaultButtonId(c.type), c.id) << std::hex << c.type;
}

TEST(MessageBoxLayout, ButtonsAndIcons)
{
    auto ids = [](int group) {
        // Spells each button as id, text and x, so order and position are compared together.
        std::string s;
        for (const BoxButton& b : ButtonsOfGroup(group))
            s += std::to_string(b.id) + b.text + "@" + std::to_string(b.x) + " ";
        return s;
    };
    EXPECT_EQ(ids(0), "1@65 ");
    EXPECT_EQ(ids(1), "1@31 2@99 ");
    EXPECT_EQ(ids(2), "3&A@14 4&R@65 5&I@116 ");
    EXPECT_EQ(ids(3), "6&T@14 7&N@65 2@116 ");
    EXPECT_EQ(ids(4), "6&T@31 7&N@99 ");
    EXPECT_EQ(ids(5), "4&R@31 2@99 ");
    EXPECT_EQ(IconControlId(IconGroup(0x24)), 902);
    EXPECT_EQ(IconControlId(IconGroup(0x30)), 903);
    EXPECT_EQ(IconControlId(IconGroup(0x03)), 0);
}
