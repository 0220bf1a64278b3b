#pragma once
// Dialog units: positions in dialog templates are given in units of the
// dialog font. One horizontal unit is a quarter of the font's average
// character width, one vertical unit an eighth of its height. Every window
// laid out in dialog units (the dialog layer's and the runner's) uses these.
#include <QFont>
#include <QRect>

#include <string>

namespace platform {

struct DialogBaseUnits {
    int cx = 0; // average character width in pixels
    int cy = 0; // character height in pixels
};

// The font a template names: "Helv" (and "MS Sans Serif", "System", trailing
// blanks ignored) is the platform's sans-serif; any other name is looked up as
// a family. Points as given.
QFont DialogFont(const std::string& name, int points);

// Base units of a font: the average width of "A".."Z" and "a".."z", rounded,
// and the font's line height.
DialogBaseUnits BaseUnitsOf(const QFont& font);

// Converts each coordinate on its own, rounding to the nearest pixel.
int DialogUnitsToPixelsX(int x, const DialogBaseUnits& units);
int DialogUnitsToPixelsY(int y, const DialogBaseUnits& units);
QRect MapDialogRect(int x, int y, int cx, int cy, const DialogBaseUnits& units);

} // namespace platform
