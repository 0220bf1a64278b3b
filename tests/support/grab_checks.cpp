/*
 * Compares a picture of a window with what its template and widgets say it should show. Grabs are
 * brought to one pixel format, so that regions can be compared pixel by pixel or searched for ink,
 * meaning pixels that stand out from the commonest colour. The two list-returning checks gather a
 * readable line for each mismatch and carry on, so one run reports them all and an empty result
 * means none was found. The grab must show the window in its current state, since positions are
 * read from the live widgets.
 */
#include "support/grab_checks.h"

#include "ui/dialog.h"
#include "ui/styles.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace sktest {

namespace {

std::string Text(const QRect& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// Buttons of bitmaps take the size of their face, at the template's corner.
bool SizedByItsFace(const std::string& className)
{
    return className == "Guzikbox" || className == "BorBtn";
}

// Whether a control lies where its template puts it. A list box without
// LBS_NOINTEGRALHEIGHT shows whole entries only: it may end up to one
// entry short of the template's height.
bool AtItsPlace(const QWidget& control, const ui::ControlTemplate& t, const QRect& expected)
{
    const QRect actual = control.geometry();
    if (SizedByItsFace(t.className))
        return actual.topLeft() == expected.topLeft();
    if (t.className == "listbox" && !(t.style & ui::LBS_NOINTEGRALHEIGHT)) {
        // One line of the control's font stands for the height of an entry. With a template height
        // of 100 and an entry of 16, heights from 85 to 100 pass and 84 fails.
        const int entry = control.fontMetrics().height();
        return actual.topLeft() == expected.topLeft() && actual.width() == expected.width() &&
               actual.height() <= expected.height() && actual.height() > expected.height() - entry;
    }
    return actual == expected;
}

// Whether the part of the grab at place is the control's own picture: the
// control drawn again over what lies behind it (the dialog grabbed with the
// control moved out of the way, which keeps the focus where it is) gives
// the same pixels.
bool ShowsWhole(ui::Dialog& dialog, QWidget& control, const QRect& place, const QImage& grab)
{
    const QPoint at = control.pos();
    // Far enough out to leave the dialog's picture, so the copy taken next holds only what lies
    // behind or over the control's place.
    control.move(-10 * dialog.width(), -10 * dialog.height());
    QImage again = GrabOf(dialog).copy(place);
    control.move(at);
    QPainter painter(&again);
    // Without DrawWindowBackground the parts that the control does not paint keep the pixels
    // behind them. A sibling that covers the control in the grab is painted over here, and the
    // images then differ. So does any change of state since the grab was taken.
    control.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    return again == grab.copy(place);
}

} // namespace

QImage GrabOf(QWidget& widget)
{
    QPixmap pixmap = widget.grab();
    // This only relabels the pixels, without scaling them. RGB32 then drops the alpha channel, so
    // that image comparison depends on colour alone.
    pixmap.setDevicePixelRatio(1);
    return pixmap.toImage().convertToFormat(QImage::Format_RGB32);
}

// window must be an ancestor of widget, or the same widget, as mapTo requires.
QRect PlaceIn(const QWidget& window, const QWidget& widget)
{
    return QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size());
}

std::vector<std::string> ControlsOffTheirPlaces(ui::Dialog& dialog, const QImage& grab)
{
    std::vector<std::string> wrong;
    const auto& controls = dialog.Controls();
    const auto& templates = dialog.Template().controls;
    const QRect whole(QPoint(0, 0), grab.size());
    // Controls and templates are matched by index, so both lists must keep the same order; entries
    // beyond the shorter one are not checked.
    for (std::size_t i = 0; i < controls.size() && i < templates.size(); ++i) {
        QWidget* control = controls[i];
        const ui::ControlTemplate& t = templates[i];
        // isHidden tells of controls that are hidden themselves, so the check also works while the
        // dialog is not on screen.
        if (control->isHidden())
            continue;
        const std::string name = t.className + " " + std::to_string(t.id) + " \"" + t.text + "\"";
        const QRect expected = dialog.MapDialogRect(t.x, t.y, t.cx, t.cy);
        if (!AtItsPlace(*control, t, expected))
            wrong.push_back(name + " at " + Text(control->geometry()) + ", its template at " + Text(expected));
        const QRect place = PlaceIn(dialog, *control);
        // Tested before the pixels, because copying an area beyond the image would fill the rest
        // with made-up pixels. A control can be reported both here and for its place above.
        if (!whole.contains(place))
            wrong.push_back(name + " cut off at " + Text(place));
        // Frames carry other controls by design.
        else if (t.className != "BorShade" && !ShowsWhole(dialog, *control, place, grab))
            wrong.push_back(name + " does not show whole at " + Text(place));
    }
    return wrong;
}

QRect InkBox(const QImage& image, const QRect& area, int contrast)
{
    const QRect inside = area & image.rect();
    std::map<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y)];
    if (counts.empty())
        return {};
    // The commonest colour is taken as the ground. On a tie the lowest colour value wins, as the
    // map is sorted and max_element keeps the first maximum.
    const QRgb ground = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                            return a.second < b.second;
                        })->first;
    QRect box;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (std::abs(qGray(image.pixel(x, y)) - qGray(ground)) >= contrast)
                box |= QRect(x, y, 1, 1);
    return box;
}

std::vector<std::string> ListEntriesOffTheirRows(const QWidget& window, const QAbstractItemView& list,
                                                 const QImage& grab)
{
    std::vector<std::string> wrong;
    const QWidget& view = *list.viewport();
    const QRect shown = PlaceIn(window, view);
    const QPoint origin = shown.topLeft();
    // One above the viewport, so that with no visible entry the strip checked at the end is the
    // whole viewport: for rows 10 to 59, bottom is 9 and the height 59 - 9 = 50.
    int bottom = shown.top() - 1;
    for (int i = 0; i < list.model()->rowCount(); ++i) {
        // Moved into window coordinates and clipped to the viewport. Entries scrolled out of sight
        // become empty and are skipped; one that is partly visible must show ink in the part that
        // remains.
        const QRect row = list.visualRect(list.model()->index(i, 0)).translated(origin) & shown;
        if (row.isEmpty())
            continue;
        // Each row is judged against its own commonest colour, so the even background of a
        // selected row is not taken for ink.
        const QRect ink = InkBox(grab, row);
        if (ink.isEmpty())
            wrong.push_back("entry " + std::to_string(i) + " shows no ink in its row " + Text(row));
        bottom = std::max(bottom, row.bottom());
    }
    // When the entries reach the viewport's last pixel row the height is 0 and the strip is empty,
    // which the condition below rules out.
    const QRect below(shown.left(), bottom + 1, shown.width(), shown.bottom() - bottom);
    if (const QRect ink = InkBox(grab, below); !below.isEmpty() && !ink.isEmpty())
        wrong.push_back("ink below the last entry at " + Text(ink));
    return wrong;
}

} // namespace sktest
