#pragma once
// What a message box of a given type shows: its template, its icon, its
// buttons and the button made default.
#include <optional>
#include <vector>

namespace guzikbox {

struct BoxButton {
    int id;
    const char* text; // window text: a "&" gives the dialog manager a mnemonic
    int x;            // dialog units
};

int IconGroup(unsigned type);   // (type & 0x70) >> 4
int ButtonGroup(unsigned type); // type & 7

// 10 * (icon group + 1) + button group, or nothing when the type names no
// template (icon group 5 to 7, button group 6 or 7).
std::optional<int> TemplateNumber(unsigned type);

// The icon control of an icon group (901 to 904), 0 for none.
int IconControlId(int iconGroup);

// Left to right, for a button group 0 to 5.
std::vector<BoxButton> ButtonsOfGroup(int buttonGroup);

// The id of the button made default and given the focus at the start, 0 when
// the dialog manager is to focus the first button. The default field 0x300,
// which has no defined value, counts as none.
int DefaultButtonId(unsigned type);

} // namespace guzikbox
