/*
 * Decodes the bit fields of a message-box type into a template number, control ids, button rows
 * and a default button. TemplateNumber and DefaultButtonId both take their groups from IconGroup
 * and ButtonGroup, so the masks stay in one place.
 */
#include "buttons/message_box_layout.h"

#include <cstdint>

namespace guzikbox {

int IconGroup(unsigned type)
{
    return static_cast<int>((type & 0x70) >> 4);
}

int ButtonGroup(unsigned type)
{
    return static_cast<int>(type & 7);
}

std::optional<int> TemplateNumber(unsigned type)
{
    const int icons = IconGroup(type);
    const int buttons = ButtonGroup(type);
    if (icons > 4 || buttons > 5)
        return std::nullopt;
    // Type 0x24 has icon group 2 and button group 4, so it gives 10 * 3 + 4 = 34.
    return 10 * (icons + 1) + buttons;
}

int IconControlId(int iconGroup)
{
    return iconGroup >= 1 && iconGroup <= 4 ? 900 + iconGroup : 0;
}

std::vector<BoxButton> ButtonsOfGroup(int buttonGroup)
{
    switch (buttonGroup) {
    case 0: return {{1, "", 65}};
    case 1: return {{1, "", 31}, {2, "", 99}};
    case 2: return {{3, "&A", 14}, {4, "&R", 65}, {5, "&I", 116}};
    case 3: return {{6, "&T", 14}, {7, "&N", 65}, {2, "", 116}};
    case 4: return {{6, "&T", 31}, {7, "&N", 99}};
    case 5: return {{4, "&R", 31}, {2, "", 99}};
    default: return {};
    }
}

// Rows: button group; columns: MB_DEFBUTTON1, 2, 3.
static const std::uint16_t kDefaultButtons[18] = {
    1, 0, 0, //
    1, 2, 0, //
    3, 4, 5, //
    6, 7, 2, //
    6, 7, 0, //
    4, 2, 0,
};

int DefaultButtonId(unsigned type)
{
    const int group = ButtonGroup(type);
    const unsigned column = (type & 0x300) >> 8;
    if (group > 5 || column > 2)
        return 0;
    // Type 0x103 has group 3 and column 1: index 3 * 3 + 1 = 10 holds id 7.
    return kDefaultButtons[group * 3 + column];
}

} // namespace guzikbox
