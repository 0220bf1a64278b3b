#pragma once
// A list view whose rows are one line of its font high, laid out by
// arithmetic: row r lies at r times the row height.
//
// QListView lays out every row again whenever one is inserted or removed,
// which takes milliseconds in a list of 100,000 entries. Here a change costs
// nothing of the other rows. Everything that reads QListView's own layout is
// replaced; what stays of QListView is its item options and its interface
// for screen readers. One column, top to bottom, no wrapping, no hidden rows.
#include <QListView>
#include <QPersistentModelIndex>

#include <vector>

namespace ui {

class UniformListView : public QListView {
public:
    explicit UniformListView(QWidget* parent = nullptr);

    int RowHeight() const;
    // Rows the viewport shows whole, at least 1.
    int RowsShown() const;

    void setModel(QAbstractItemModel* model) override;
    QRect visualRect(const QModelIndex& index) const override;
    QModelIndex indexAt(const QPoint& point) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void doItemsLayout() override;

protected:
    // Up, Down, Page Up and Page Down (a page less one row), Home and End;
    // the first row when there is no current one.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    // Selects the rows that rect (in viewport coordinates) meets.
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    // Screen readers learn which row took the focus or the selection.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    int RowCount() const;
    QModelIndex Row(int row) const;
    // After rows from first on came or went: the scroll range for the rows
    // there are now, and the rows from first down drawn anew.
    void RowsMoved(const QModelIndex& parent, int first);

    QPersistentModelIndex hover_;
    std::vector<QMetaObject::Connection> modelConnections_;
};

} // namespace ui
