/*
 * Shows a model's rows as a list in which each row is as tall as the font, so positions come from
 * arithmetic instead of a stored layout. Content coordinates are row times RowHeight, and
 * subtracting verticalOffset gives viewport coordinates; hit testing, selection and painting
 * reverse this by division. Model signals connected in setModel end in RowsMoved, which refreshes
 * the scroll range and repaints what shifted. Several overrides call QAbstractItemView directly
 * and so bypass QListView's own item layout.
 */
#include "ui/uniform_list_view.h"

#include <QAccessible>
#include <QHoverEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace ui {

UniformListView::UniformListView(QWidget* parent) : QListView(parent)
{
    setUniformItemSizes(true);
}

int UniformListView::RowHeight() const
{
    // At least 1, because the result is used as a divisor throughout.
    return std::max(1, fontMetrics().height());
}

// Counts whole rows only: a viewport 105 pixels high with rows of 20 gives 5, and the strip left
// over is ignored. One shorter than a row still gives 1, so that a page step is never zero.
int UniformListView::RowsShown() const
{
    return std::max(1, viewport()->height() / RowHeight());
}

int UniformListView::RowCount() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

// Dereferences model() without a test; callers must have made sure that there is a model, directly
// or through a RowCount above zero.
QModelIndex UniformListView::Row(int row) const
{
    return model()->index(row, modelColumn(), rootIndex());
}

void UniformListView::setModel(QAbstractItemModel* model)
{
    // Without this, a former model that lives on would still trigger RowsMoved here, and setting
    // the same model again would connect it twice.
    for (const QMetaObject::Connection& connection : modelConnections_)
        disconnect(connection);
    modelConnections_.clear();
    // The base class goes first, so its own slots are connected earlier and have run by the time
    // RowsMoved reacts to the same signal.
    QListView::setModel(model);
    if (!model)
        return;
    const auto fromRow = [this](const QModelIndex& parent, int first) { RowsMoved(parent, first); };
    // The root index is read when the signal arrives, not captured now, since a reset may change
    // it.
    const auto all = [this] { RowsMoved(rootIndex(), 0); };
    modelConnections_ = {
        connect(model, &QAbstractItemModel::rowsInserted, this, fromRow),
        connect(model, &QAbstractItemModel::rowsRemoved, this, fromRow),
        connect(model, &QAbstractItemModel::modelReset, this, all),
        connect(model, &QAbstractItemModel::layoutChanged, this, all),
    };
}

int UniformListView::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

// Offset in pixels in both modes. With ScrollPerItem the bar counts rows, so value 3 with rows of
// 20 means 60.
int UniformListView::verticalOffset() const
{
    const int value = verticalScrollBar()->value();
    return verticalScrollMode() == ScrollPerItem ? value * RowHeight() : value;
}

// Spans the full viewport width and may lie outside the visible area. Row 5 with rows of 20 and an
// offset of 60 starts at y 40. An index from another parent or column gives an empty rectangle.
QRect UniformListView::visualRect(const QModelIndex& index) const
{
    if (!index.isValid() || index.parent() != rootIndex() || index.column() != modelColumn())
        return {};
    const int height = RowHeight();
    return QRect(-horizontalOffset(), index.row() * height - verticalOffset(), viewport()->width(), height);
}

QModelIndex UniformListView::indexAt(const QPoint& point) const
{
    const int y = point.y() + verticalOffset();
    // A negative y has to be refused before the division, which rounds toward zero and would turn
    // -5 into row 0.
    if (!model() || y < 0 || point.x() < 0 || point.x() >= viewport()->width())
        return {};
    const int row = y / RowHeight();
    return row < RowCount() ? Row(row) : QModelIndex();
}

void UniformListView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid() || index.parent() != rootIndex())
        return;
    const int height = RowHeight();
    const int top = index.row() * height;
    const int shown = viewport()->height();
    const int now = verticalOffset();
    int wanted = now;
    // EnsureVisible moves as little as possible and leaves a wholly visible row where it is. With
    // rows of 20, a height of 105 and offset 0, row 6 ends at 140, so 35 is wanted.
    switch (hint) {
    case EnsureVisible:
        if (top < now)
            wanted = top;
        else if (top + height > now + shown)
            wanted = top + height - shown;
        break;
    case PositionAtTop: wanted = top; break;
    case PositionAtBottom: wanted = top + height - shown; break;
    case PositionAtCenter: wanted = top + height / 2 - shown / 2; break;
    }
    wanted = std::max(0, wanted);
    // Scrolling down rounds up and scrolling up rounds down, so the row is not cut off at the edge
    // it enters from. A wanted 35 with rows of 20 becomes 2 rows, or 40 pixels. The bar itself
    // limits the upper end.
    if (verticalScrollMode() == ScrollPerItem) // whole rows: down far enough for the row to show whole
        wanted = wanted > now ? (wanted + height - 1) / height : wanted / height;
    verticalScrollBar()->setValue(wanted);
}

void UniformListView::doItemsLayout()
{
    QAbstractItemView::doItemsLayout();
}

QModelIndex UniformListView::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    const int count = RowCount();
    if (count == 0)
        return {};
    const QModelIndex current = currentIndex();
    // With no current row, whichever key was pressed leads to the first row.
    if (!current.isValid())
        return Row(0);
    const int row = current.row();
    // One row less than fits, so a page move keeps a row of context: 5 shown rows move by 4.
    const int page = std::max(1, RowsShown() - 1);
    int target = row;
    switch (action) {
    case MoveUp: target = row - 1; break;
    case MoveDown: target = row + 1; break;
    case MovePageUp: target = row - page; break;
    case MovePageDown: target = row + page; break;
    case MoveHome: target = 0; break;
    case MoveEnd: target = count - 1; break;
    default: break; // one column: left, right, next and previous stay
    }
    // Moves past either end stop at the end: page up by 4 from row 2 gives -2, hence row 0.
    return Row(std::clamp(target, 0, count - 1));
}

void UniformListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    if (!selectionModel())
        return;
    // The rectangle comes in viewport coordinates and may have been dragged upward or leftward,
    // hence normalized.
    const QRect area = rect.normalized().translated(0, verticalOffset());
    const int height = RowHeight();
    const int first = std::max(0, area.top()) / height;
    const int last = std::min(RowCount() - 1, area.bottom() / height);
    QItemSelection selection;
    // The test on bottom is needed because an area just above the first row would also divide to
    // row 0. An empty selection is still passed on below, so that a command that clears takes
    // effect.
    if (area.bottom() >= 0 && first <= last)
        selection.select(Row(first), Row(last));
    selectionModel()->select(selection, command);
}

QRegion UniformListView::visualRegionForSelection(const QItemSelection& selection) const
{
    QRegion region;
    for (const QItemSelectionRange& range : selection) {
        if (!range.isValid() || range.parent() != rootIndex() || range.left() > modelColumn() ||
            range.right() < modelColumn())
            continue;
        // A range is contiguous, so uniting its first and last row covers those between without
        // visiting them.
        const QRect rows = visualRect(Row(range.top())).united(visualRect(Row(range.bottom())));
        region += rows & viewport()->rect();
    }
    return region;
}

// Sets the range so that the last row can just reach the bottom. By rows, 100 rows with 5 shown
// give a maximum of 95; by pixels, 10 rows of 20 in a height of 105 give 95. When everything fits,
// the maximum is 0.
void UniformListView::updateGeometries()
{
    const int count = RowCount();
    QScrollBar* bar = verticalScrollBar();
    if (verticalScrollMode() == ScrollPerItem) {
        const int shown = RowsShown();
        bar->setSingleStep(1);
        bar->setPageStep(shown);
        bar->setRange(0, std::max(0, count - shown));
    } else {
        const int shown = viewport()->height();
        bar->setSingleStep(RowHeight());
        bar->setPageStep(shown);
        bar->setRange(0, std::max(0, count * RowHeight() - shown));
    }
    // Rows are exactly as wide as the viewport, so there is nothing to scroll sideways.
    horizontalScrollBar()->setRange(0, 0);
    QAbstractItemView::updateGeometries();
}

void UniformListView::scrollContentsBy(int dx, int dy)
{
    if (verticalScrollMode() == ScrollPerItem)
        dy *= RowHeight(); // the scroll bar counts rows
    QAbstractItemView::scrollContentsBy(dx, dy);
}

// As QListView draws its rows, for the rows the event's area meets.
void UniformListView::paintEvent(QPaintEvent* event)
{
    if (!model() || !itemDelegate())
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QPainter painter(viewport());
    const QRect area = event->rect().translated(0, verticalOffset());
    const int height = RowHeight();
    const int first = std::max(0, area.top()) / height;
    // QRect's bottom is inclusive. An area from 30 to 69 at offset 60 becomes 90 to 129, which is
    // rows 4 to 6 at height 20. Without rows last is -1 and the loop does not run.
    const int last = std::min(RowCount() - 1, std::max(0, area.bottom()) / height);
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QStyle::State state = option.state;
    const bool enabled = (state & QStyle::State_Enabled) != 0;
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = Row(row);
        option.rect = visualRect(index);
        // Starts afresh from the view's state, so that selection or focus does not carry over from
        // the row before.
        option.state = state;
        if (selectionModel() && selectionModel()->isSelected(index))
            option.state |= QStyle::State_Selected;
        // Item flags matter only in an enabled view; in a disabled one the rows keep the view's
        // disabled state.
        if (enabled) {
            const bool itemEnabled = (model()->flags(index) & Qt::ItemIsEnabled) != 0;
            option.state.setFlag(QStyle::State_Enabled, itemEnabled);
            option.palette.setCurrentColorGroup(itemEnabled ? QPalette::Normal : QPalette::Disabled);
        }
        if (focus && index == current)
            option.state |= QStyle::State_HasFocus;
        option.state.setFlag(QStyle::State_MouseOver, index == hover_);
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

void UniformListView::resizeEvent(QResizeEvent* event)
{
    QAbstractItemView::resizeEvent(event);
}

// Tracks the row under the pointer for paintEvent, which sets State_MouseOver on it. Clearing it
// on leaving keeps that row from staying highlighted.
bool UniformListView::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove: hover_ = indexAt(static_cast<QHoverEvent*>(event)->position().toPoint()); break;
    case QEvent::HoverLeave:
    case QEvent::Leave: hover_ = QPersistentModelIndex(); break;
    default: break;
    }
    return QListView::viewportEvent(event);
}

void UniformListView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
}

void UniformListView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
}

void UniformListView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // Screen readers hear of a new current row only while the view has the focus. The row number
    // serves as the child index.
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(current.row());
        QAccessible::updateAccessibility(&focus);
    }
    QAbstractItemView::currentChanged(current, previous);
}

void UniformListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    if (QAccessible::isActive()) {
        const auto tell = [this](const QItemSelection& rows, QAccessible::Event kind) {
            if (rows.isEmpty())
                return;
            QAccessibleEvent event(this, kind);
            // Only the top row of the first range is announced, however many rows changed.
            event.setChild(rows.first().top());
            QAccessible::updateAccessibility(&event);
        };
        tell(selected, QAccessible::SelectionAdd);
        tell(deselected, QAccessible::SelectionRemove);
    }
    QAbstractItemView::selectionChanged(selected, deselected);
}

void UniformListView::RowsMoved(const QModelIndex& parent, int first)
{
    // Must precede the offset below, since a shrunken range can pull the scroll bar back.
    updateGeometries();
    if (parent != rootIndex())
        return;
    // Rows above the first changed one keep their place, so painting starts there. With rows of
    // 20, offset 60 and height 105, a change at row 8 repaints from 100 down, while one at row 9
    // lies below the view and repaints nothing.
    const int top = std::max(0, first * RowHeight() - verticalOffset());
    if (top < viewport()->height())
        viewport()->update(0, top, viewport()->width(), viewport()->height() - top);
}

} // namespace ui
