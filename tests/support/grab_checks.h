#pragma once
// What a grabbed dialog shows, checked against what should be there: its
// controls where their template puts them, and ink where text is drawn.
#include <QImage>
#include <QRect>

#include <string>
#include <vector>

class QAbstractItemView;
class QWidget;

namespace ui {
class Dialog;
}

namespace sktest {

// The dialog's grab at one pixel a pixel, whatever the screen's scale.
QImage GrabOf(QWidget& widget);

// Where widget lies in the grab of `window`, in the grab's pixels.
QRect PlaceIn(const QWidget& window, const QWidget& widget);

// What is wrong with the places of the dialog's shown controls in `grab`
// (GrabOf the dialog), one line for each: a control that does not lie at
// its template's rectangle in the dialog's own units (a bitmap button keeps
// the template's corner and takes its face's size), or whose part of the
// grab is not its own picture (something covers it, or the dialog cuts it).
std::vector<std::string> ControlsOffTheirPlaces(ui::Dialog& dialog, const QImage& grab);

// The smallest rectangle inside area that holds every pixel of image that
// stands out from the area's ground (its commonest colour) by `contrast`
// levels of grey: the ink of a text, dark on light or light on dark.
// Empty when there is none.
QRect InkBox(const QImage& image, const QRect& area, int contrast = 96);

// What is wrong with the entries of list as `grab` (GrabOf window) shows
// them, one line for each: an entry in view without ink inside its row, or
// ink below the last entry.
std::vector<std::string> ListEntriesOffTheirRows(const QWidget& window, const QAbstractItemView& list,
                                                 const QImage& grab);

} // namespace sktest
