/*
 * Turns a dialog template's font name and coordinates into a QFont and pixels. The scale comes
 * from the font: BaseUnitsOf measures it, and the result is passed to the conversions, which take
 * cx / 4 pixels for a horizontal unit and cy / 8 for a vertical one.
 */
#include "platform/qt/dialog_units.h"

#include <QFontMetrics>
#include <QString>

#include <cmath>

namespace platform {

namespace {

bool NamesSansSerif(const QString& name)
{
    const QString n = name.trimmed().toLower();
    return n.isEmpty() || n == "helv" || n == "ms sans serif" || n == "system" || n == "ms shell dlg";
}

// x * numerator / denominator rounded to nearest, as dialog units convert.
int MulDivRounded(int x, int numerator, int denominator)
{
    // Halves go away from zero: 3 units at cx 6 are 4.5, so 5 pixels, and -3 give -5. Working in
    // double keeps the product from overflowing an int.
    return static_cast<int>(std::lround(static_cast<double>(x) * numerator / denominator));
}

} // namespace

QFont DialogFont(const std::string& name, int points)
{
    const QString family = QString::fromStdString(name);
    QFont font;
    if (NamesSansSerif(family)) {
        font.setFamily("Sans Serif");
        font.setStyleHint(QFont::SansSerif);
    } else {
        font.setFamily(family.trimmed());
    }
    // Qt wants a point size above zero, so anything else becomes 8.
    font.setPointSize(points > 0 ? points : 8);
    return font;
}

DialogBaseUnits BaseUnitsOf(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // 52 letters divided by 26 give twice the average, and adding 1 before halving rounds it: 350
    // pixels give 13, then 14 / 2 = 7.
    return DialogBaseUnits{(letters / 26 + 1) / 2, metrics.height()};
}

int DialogUnitsToPixelsX(int x, const DialogBaseUnits& units)
{
    return MulDivRounded(x, units.cx, 4);
}

int DialogUnitsToPixelsY(int y, const DialogBaseUnits& units)
{
    return MulDivRounded(y, units.cy, 8);
}

QRect MapDialogRect(int x, int y, int cx, int cy, const DialogBaseUnits& units)
{
    // The far edge is not converted itself, so it can be a pixel off: at cx 6, x 1 and width 1
    // become 2 and 2, ending at 4, where 2 units alone give 3.
    return QRect(DialogUnitsToPixelsX(x, units), DialogUnitsToPixelsY(y, units), DialogUnitsToPixelsX(cx, units),
                 DialogUnitsToPixelsY(cy, units));
}

} // namespace platform
