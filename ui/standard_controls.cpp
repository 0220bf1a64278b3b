/*
 * Puts Qt widgets behind the style bits, window texts and notification codes of Windows dialog
 * controls. Constructors turn the template's style bits into widget settings and, for the kinds
 * that notify, connect Qt's signals to NotifyParent. The list box and the combo box share the
 * search helpers and raise quiet_ around the program's own changes, so that these send no
 * selection codes. List box entries live in ListBoxModel, which keeps texts and item data in step
 * and announces changes of rows to the view. Created of these two resizes the widget, so it has to
 * run after the geometry is set.
 */
#include "ui/standard_controls.h"

#include "ui/bwcc.h"
#include "ui/images.h"

#include "ui/qt_text.h"
#include "ui/wrapped_text.h"

#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <numeric>
#include <utility>

namespace ui {

namespace {


// Without WS_TABSTOP a control is left out of the Tab order but still takes the focus when
// clicked.
Qt::FocusPolicy FocusPolicyFor(Style style)
{
    return (style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus;
}

} // namespace

// Upper bound by binary search: entries before low compare less or equal, entries from high on
// compare greater, so the list must already be in this order. With "a", "B", "c" and the text "b",
// mid 1 is equal and sets low to 2, mid 2 is greater and sets high to 2; the result is 2, right
// after "B".
int SortedInsertPosition(const QString& text, int count, const std::function<QString(int)>& at)
{
    int low = 0;
    int high = count;
    while (low < high) {
        const int mid = (low + high) / 2;
        if (QString::compare(at(mid), text, Qt::CaseInsensitive) <= 0)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

int FindInList(const QString& text, bool exact, int startAfter, int count, const std::function<QString(int)>& at)
{
    if (count <= 0)
        return -1;
    // An index outside the list starts the search at the top; the last index gives first = count,
    // which the remainder below turns into 0. With 5 entries and startAfter 3 the order is 4, 0,
    // 1, 2, 3, so the start entry itself is tried last and may be found again.
    const int first = (startAfter < -1 || startAfter >= count) ? 0 : startAfter + 1;
    for (int n = 0; n < count; ++n) {
        const int i = (first + n) % count;
        const QString entry = at(i);
        const bool match = exact ? QString::compare(entry, text, Qt::CaseInsensitive) == 0
                                 : entry.startsWith(text, Qt::CaseInsensitive);
        if (match)
            return i;
    }
    return -1;
}

// ---- button ---------------------------------------------------------------

PushButtonControl::PushButtonControl(const ControlCreateInfo& info) : QPushButton(Q(info.text), info.parent)
{
    // An auto-default button in a QDialog becomes the default one when it gets the focus; with
    // that off, the default follows setDefault, here and in SetButtonStyle.
    setAutoDefault(false);
    setDefault((info.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
    setFocusPolicy(FocusPolicyFor(info.style));
    connect(this, &QPushButton::clicked, this, [this] { NotifyParent(this, BN_CLICKED); });
}

unsigned PushButtonControl::GetDlgCode() const
{
    return DLGC_BUTTON | (isDefault() ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

void PushButtonControl::SetButtonStyle(Style style)
{
    setDefault((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
}

std::string PushButtonControl::GetWindowText() const
{
    return text().toStdString();
}
void PushButtonControl::SetWindowText(const std::string& text)
{
    setText(Q(text));
}

CheckBoxControl::CheckBoxControl(const ControlCreateInfo& info) : QCheckBox(Q(info.text), info.parent)
{
    const Style type = info.style & BS_TYPEMASK;
    automatic_ = type == BS_AUTOCHECKBOX || type == BS_AUTO3STATE;
    setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
    setFocusPolicy(FocusPolicyFor(info.style));
    // Qt emits clicked whether or not nextCheckState changed the mark, so the manual kinds notify
    // too. The signal comes after the change, so a handler reads the new state of an automatic
    // box.
    connect(this, &QCheckBox::clicked, this, [this] { NotifyParent(this, BN_CLICKED); });
}

// Qt calls this on a click. Doing nothing leaves a manual box as it was; the base class toggles
// the mark or, for a tristate box, steps through the three states.
void CheckBoxControl::nextCheckState()
{
    if (automatic_)
        QCheckBox::nextCheckState();
}

std::string CheckBoxControl::GetWindowText() const
{
    return text().toStdString();
}
void CheckBoxControl::SetWindowText(const std::string& text)
{
    setText(Q(text));
}

RadioButtonControl::RadioButtonControl(const ControlCreateInfo& info) : QRadioButton(Q(info.text), info.parent)
{
    automatic_ = (info.style & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
    setAutoExclusive(false); // the dialog groups automatic ones by WS_GROUP
    setFocusPolicy(FocusPolicyFor(info.style));
    connect(this, &QRadioButton::clicked, this, [this] { NotifyParent(this, BN_CLICKED); });
}

// Also called by the exclusive group to clear the button checked before.
void RadioButtonControl::nextCheckState()
{
    // Toggling serves both calls: a click checks an unchecked button, and the group unchecks the
    // one checked before.
    if (automatic_)
        setChecked(!isChecked());
}

std::string RadioButtonControl::GetWindowText() const
{
    return text().toStdString();
}
void RadioButtonControl::SetWindowText(const std::string& text)
{
    setText(Q(text));
}

GroupBoxControl::GroupBoxControl(const ControlCreateInfo& info) : QGroupBox(Q(info.text), info.parent)
{
    setFocusPolicy(Qt::NoFocus);
}

std::string GroupBoxControl::GetWindowText() const
{
    return title().toStdString();
}
void GroupBoxControl::SetWindowText(const std::string& text)
{
    setTitle(Q(text));
}

// ---- edit -----------------------------------------------------------------

EditControl::EditControl(const ControlCreateInfo& info) : NotifiesFocus(Q(info.text), info.parent)
{
    const Style style = info.style;
    setFrame((style & WS_BORDER) != 0);
    if (style & ES_PASSWORD)
        setEchoMode(QLineEdit::Password);
    setReadOnly((style & ES_READONLY) != 0);
    if (style & ES_CENTER)
        setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    else if (style & ES_RIGHT)
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setFocusPolicy(FocusPolicyFor(style));
    setMaxLength(30000);
    // Connected after the base class has taken the template's text, so that first text sends no
    // EN_CHANGE. A later setText that changes the text does.
    connect(this, &QLineEdit::textChanged, this, [this] { NotifyParent(this, EN_CHANGE); });
    if (style & (ES_UPPERCASE | ES_LOWERCASE)) {
        const bool upper = (style & ES_UPPERCASE) != 0;
        // textEdited comes from the user's editing, not from setText, so rewriting the text here
        // does not call this handler again.
        connect(this, &QLineEdit::textEdited, this, [this, upper](const QString& text) {
            const QString cased = upper ? text.toUpper() : text.toLower();
            if (cased != text) {
                // setText puts the cursor at the end; without restoring it, a letter typed in the
                // middle would move the user there.
                const int at = cursorPosition();
                setText(cased);
                setCursorPosition(at);
            }
        });
    }
    connect(this, &QLineEdit::inputRejected, this, [this] {
        // Qt also rejects input for other reasons, such as a validator or a mask; only a full
        // field counts as EN_MAXTEXT.
        if (text().size() >= maxLength())
            NotifyParent(this, EN_MAXTEXT);
    });
}

std::string EditControl::GetWindowText() const
{
    return text().toStdString();
}
void EditControl::SetWindowText(const std::string& text)
{
    setText(Q(text));
}

// ---- static ---------------------------------------------------------------

StaticControl::StaticControl(const ControlCreateInfo& info)
    : QWidget(info.parent), text_(Q(info.text)), style_(info.style), resourceRoot_(info.resourceRoot)
{
    setFocusPolicy(Qt::NoFocus);
    if ((style_ & SS_TYPEMASK) == SS_ICON)
        icon_ = LoadPicture(resourceRoot_ + "icon/" + info.text);
}

std::string StaticControl::GetWindowText() const
{
    return text_.toStdString();
}

// The text decides the picture, the tooltip and the painting, so all three are renewed. IsCut
// measures text_, so that is set first.
void StaticControl::SetWindowText(const std::string& text)
{
    text_ = Q(text);
    if ((style_ & SS_TYPEMASK) == SS_ICON)
        icon_ = LoadPicture(resourceRoot_ + "icon/" + text);
    UpdateToolTip();
    update();
}

bool StaticControl::IsCut() const
{
    // Must agree with paintEvent, which shortens a one-line text only when it has no mnemonics.
    // One with mnemonics is drawn at full length and gets no tooltip.
    const Style type = style_ & SS_TYPEMASK;
    return (type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE) && (style_ & SS_NOPREFIX) &&
           fontMetrics().horizontalAdvance(text_) > width();
}

void StaticControl::UpdateToolTip()
{
    setToolTip(IsCut() ? text_ : QString());
}

// IsCut depends on the width, so a resize can add the tooltip or take it away.
void StaticControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UpdateToolTip();
}

void StaticControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect all = rect();
    switch (style_ & SS_TYPEMASK) {
    case SS_ICON:
        if (!icon_.isNull())
            painter.drawPixmap(0, 0, icon_);
        return;
    case SS_BLACKRECT: painter.fillRect(all, Qt::black); return;
    case SS_GRAYRECT: painter.fillRect(all, QColor(128, 128, 128)); return;
    case SS_WHITERECT: painter.fillRect(all, Qt::white); return;
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME: {
        const Style type = style_ & SS_TYPEMASK;
        painter.setPen(type == SS_BLACKFRAME  ? QColor(Qt::black)
                       : type == SS_GRAYFRAME ? QColor(128, 128, 128)
                                              : QColor(Qt::white));
        // A one-pixel pen draws one pixel beyond the rectangle's width and height: for a control
        // of 100 by 20 the rectangle is 99 by 19, and its outline covers 100 by 20 pixels.
        painter.drawRect(all.adjusted(0, 0, -1, -1));
        return;
    }
    default: break;
    }
    painter.setPen(isEnabled() ? QColor(Qt::black) : QColor(128, 128, 128));
    const Style type = style_ & SS_TYPEMASK;
    const bool mnemonic = !(style_ & SS_NOPREFIX);
    if (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT) {
        const Qt::Alignment alignment = type == SS_CENTER  ? Qt::AlignHCenter
                                        : type == SS_RIGHT ? Qt::AlignRight
                                                           : Qt::AlignLeft;
        DrawWrappedText(painter, all, alignment, text_, mnemonic);
        return;
    }
    // One line: a text wider than the control loses its middle, so that both
    // ends of a path show; the tooltip holds it whole.
    QString shown = text_;
    // Shortened first, then the ampersands doubled, so that the text is measured as it shows and
    // no pair is cut apart. The doubling is needed because drawText below takes a single & for a
    // mnemonic: "R&D" goes in as "R&&D" and shows as "R&D".
    if (!mnemonic)
        shown = fontMetrics().elidedText(text_, Qt::ElideMiddle, all.width()).replace("&", "&&");
    painter.drawText(all, Qt::AlignTop | Qt::AlignLeft | Qt::TextSingleLine | Qt::TextShowMnemonic, shown);
}

// ---- listbox --------------------------------------------------------------

// The entries of a list box: each text with its item data, in two arrays
// whose elements move by memmove, so that an entry inserted or removed in
// the middle of 100,000 costs a fraction of a millisecond.
class ListBoxModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : Count(); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (index.parent().isValid() || !Has(index.row()))
            return {};
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return texts_[index.row()];
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

    int Count() const { return static_cast<int>(texts_.size()); }
    bool Has(int row) const { return row >= 0 && row < Count(); }
    // Text, Data and SetData do not check the row; callers ask Has first or stay below Count().
    const QString& Text(int row) const { return texts_[row]; }
    long Data(int row) const { return data_[static_cast<std::size_t>(row)]; }
    // Sends no dataChanged signal: the value is not part of what data() returns, so the view has
    // nothing to redraw.
    void SetData(int row, long value) { data_[static_cast<std::size_t>(row)] = value; }

    void Insert(int row, const QString& text)
    {
        // The begin and end calls must enclose the change: through them the view and the selection
        // shift the rows behind it. A row equal to Count() appends.
        beginInsertRows(QModelIndex(), row, row);
        texts_.insert(row, text);
        data_.insert(data_.begin() + row, 0);
        endInsertRows();
    }
    // Entries after the last one; texts and data pair up.
    void Append(const QStringList& texts, const std::vector<long>& data)
    {
        if (texts.isEmpty())
            return;
        // The last row is inclusive: 3 texts added to 5 entries announce rows 5 to 7. An empty
        // addition has returned above, since its last row would lie before its first.
        beginInsertRows(QModelIndex(), Count(), Count() + static_cast<int>(texts.size()) - 1);
        if (texts_.isEmpty())
            texts_ = texts; // shared, not copied
        else
            texts_.append(texts);
        data_.insert(data_.end(), data.begin(), data.end());
        endInsertRows();
    }
    void Remove(int row)
    {
        beginRemoveRows(QModelIndex(), row, row);
        texts_.removeAt(row);
        data_.erase(data_.begin() + row);
        endRemoveRows();
    }
    // Every entry out, in list order.
    void TakeAll(QStringList& texts, std::vector<long>& data)
    {
        // A reset rather than a removal of rows: the view drops its selection and current index,
        // so a caller that wants them back must note them before.
        beginResetModel();
        texts.append(std::exchange(texts_, QStringList()));
        data.insert(data.end(), data_.begin(), data_.end());
        data_.clear();
        endResetModel();
    }

private:
    QStringList texts_;
    std::vector<long> data_;
};

namespace {

// Below 0, 0 or above 0 as QString::compare without regard to case gives;
// texts of ASCII are compared here, at a fraction of its cost.
int CompareNoCase(const QString& a, const QString& b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        // Beyond ASCII the whole comparison goes to Qt. AddString sorts by QString::compare and
        // AddStrings by this function, so both must give one order.
        if (x >= 0x80 || y >= 0x80)
            return QString::compare(a, b, Qt::CaseInsensitive);
        // Folded to lower case as Qt does, not to upper, which matters for signs between Z and a:
        // in "a_b" against "aXb", _ (95) is less than x (120) and comes first; against X (88) it
        // would come last.
        if (x >= 'A' && x <= 'Z')
            x += 'a' - 'A';
        if (y >= 'A' && y <= 'Z')
            y += 'a' - 'A';
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool LessNoCase(const QString& a, const QString& b)
{
    return CompareNoCase(a, b) < 0;
}

// The indexes of texts in the order that AddString gives them: without
// regard to case, equal texts in the order they came.
std::vector<int> SortedOrder(const QStringList& texts)
{
    std::vector<int> order(static_cast<std::size_t>(texts.size()));
    std::iota(order.begin(), order.end(), 0);
    const auto less = [&texts](int a, int b) { return LessNoCase(texts[a], texts[b]); };
    // Stable, so that equal texts keep their order: "b", "A", "a" gives 1, 2, 0. Texts already in
    // order are recognized in one pass and not sorted.
    if (!std::is_sorted(order.begin(), order.end(), less))
        std::stable_sort(order.begin(), order.end(), less);
    return order;
}

// Space left and right of an entry's text.
constexpr int kEntryMargin = 2;

// Every row is one line high and as wide as the list; a text wider than
// that loses its middle (the view's elide mode). The list's rows are
// uniform, so one hint stands for all.
class EntryDelegate : public QStyledItemDelegate {
public:
    explicit EntryDelegate(ListBoxControl* list) : QStyledItemDelegate(list), list_(list) {}
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return QSize(1, list_->EntryHeight());
    }

private:
    ListBoxControl* list_;
};

} // namespace

// The model and the delegate are children of the list, which deletes them; setModel and
// setItemDelegate take no ownership.
ListBoxControl::ListBoxControl(const ControlCreateInfo& info)
    : NotifiesFocus(info.parent), entries_(new ListBoxModel(this))
{
    sorted_ = (info.style & LBS_SORT) != 0;
    notify_ = (info.style & LBS_NOTIFY) != 0;
    integralHeight_ = (info.style & LBS_NOINTEGRALHEIGHT) == 0;
    // setModel gives the view a new selection model, so it has to come before the connection to
    // selectionModel() below.
    setModel(entries_);
    setSelectionMode((info.style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) ? QAbstractItemView::ExtendedSelection
                                                                        : QAbstractItemView::SingleSelection);
    setFrameShape((info.style & WS_BORDER) ? QFrame::Box : QFrame::NoFrame);
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);
    setVerticalScrollBarPolicy(
        (info.style & WS_VSCROLL) ? ((info.style & LBS_DISABLENOSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded)
                                  : Qt::ScrollBarAlwaysOff);
    // An entry wider than the list loses its middle, not its end, so that
    // entries that begin alike ("[katalog_z_b…_12]") still differ.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideMiddle);
    setFocusPolicy(FocusPolicyFor(info.style));
    setItemDelegate(new EntryDelegate(this));
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (quiet_ == 0 && notify_)
            NotifyParent(this, LBN_SELCHANGE);
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this] {
        if (notify_)
            NotifyParent(this, LBN_DBLCLK);
    });
}

void ListBoxControl::Created(const ControlCreateInfo&)
{
    if (!integralHeight_)
        return;
    // The frame is taken off before dividing and added again: at height 100 with a 1-pixel border
    // and rows of 16, (100 - 2) / 16 gives 6 whole rows and a new height of 98. One row is kept
    // even when the height has no room for it.
    const int frame = 2 * frameWidth();
    const int whole = std::max(1, (height() - frame) / EntryHeight());
    resize(width(), frame + whole * EntryHeight());
}

// Has comes first because viewportEvent passes -1 when the mouse is over no entry.
bool ListBoxControl::IsCut(int index) const
{
    return entries_->Has(index) && fontMetrics().horizontalAdvance(entries_->Text(index)) + 2 * kEntryMargin >
                                       visualRect(entries_->index(index)).width();
}

bool ListBoxControl::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int entry = indexAt(help->pos()).row();
        if (IsCut(entry))
            QToolTip::showText(help->globalPos(), entries_->Text(entry), viewport());
        else
            QToolTip::hideText();
        return true;
    }
    return UniformListView::viewportEvent(event);
}

int ListBoxControl::AddString(const QString& text)
{
    // The binary search needs the entries in sorted order. InsertString takes its index as given,
    // so a caller that uses it on a sorted list must keep the order itself.
    const int index = sorted_ ? SortedInsertPosition(text, GetCount(), [this](int i) { return entries_->Text(i); })
                              : GetCount();
    return InsertString(text, index);
}

int ListBoxControl::InsertString(const QString& text, int index)
{
    if (index < -1 || index > GetCount())
        return -1;
    if (index == -1)
        index = GetCount();
    // A counter, not a flag, so that a nested change does not end the silence of the outer one.
    ++quiet_;
    entries_->Insert(index, text);
    --quiet_;
    return index;
}

int ListBoxControl::DeleteString(int index)
{
    if (!entries_->Has(index))
        return -1;
    ++quiet_;
    // Asked before the removal, since afterwards the index stands for the next entry.
    const bool wasSelected = selectionModel()->isSelected(entries_->index(index));
    entries_->Remove(index);
    if (wasSelected) {
        // Qt would select a neighbour; the deleted entry's selection goes with it.
        clearSelection();
        // The current index goes too, or the focus frame would move to a neighbour.
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    --quiet_;
    return GetCount();
}

int ListBoxControl::GetCount() const
{
    return entries_->Count();
}

int ListBoxControl::GetSelIndex() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

bool ListBoxControl::SetSelIndex(int index)
{
    if (index < -1 || index >= GetCount())
        return false;
    ++quiet_;
    if (index == -1) {
        // The current index stays, and with it the focus frame.
        clearSelection();
    } else {
        selectionModel()->setCurrentIndex(entries_->index(index), QItemSelectionModel::ClearAndSelect);
        scrollTo(entries_->index(index));
    }
    --quiet_;
    return true;
}

QString ListBoxControl::GetString(int index) const
{
    return entries_->Has(index) ? entries_->Text(index) : QString();
}

bool ListBoxControl::SetItemData(int index, long value)
{
    if (!entries_->Has(index))
        return false;
    entries_->SetData(index, value);
    return true;
}

long ListBoxControl::GetItemData(int index) const
{
    // A stored value may be -1 as well; a caller that keeps such values must check the index
    // itself.
    return entries_->Has(index) ? entries_->Data(index) : -1;
}

int ListBoxControl::FindString(const QString& prefix, int startAfter) const
{
    return FindInList(prefix, false, startAfter, GetCount(), [this](int i) { return entries_->Text(i); });
}

int ListBoxControl::FindExactString(const QString& text, int startAfter) const
{
    return FindInList(text, true, startAfter, GetCount(), [this](int i) { return entries_->Text(i); });
}

void ListBoxControl::ClearList()
{
    QStringList texts;
    std::vector<long> itemData;
    TakeAll(texts, itemData);
}

void ListBoxControl::AddStrings(const QStringList& texts, const std::vector<long>& itemData)
{
    if (texts.isEmpty())
        return;
    const std::vector<int> order = sorted_ ? SortedOrder(texts) : std::vector<int>();
    const bool inOrder = std::is_sorted(order.begin(), order.end());
    // Nothing to merge: the new entries go behind the old ones, so no row moves and the selection
    // stays. order is ascending just when the texts came already sorted.
    if (!sorted_ || (GetCount() == 0 && inOrder)) {
        ++quiet_;
        entries_->Append(texts, itemData);
        --quiet_;
        return;
    }
    // In the order AddString gives them: after every entry that compares
    // less or equal, those already there first.
    QStringList old;
    std::vector<long> oldData;
    // Read before TakeAll, whose reset drops the selection.
    const int wasSelected = GetSelIndex();
    TakeAll(old, oldData);
    QStringList all;
    std::vector<long> allData;
    all.reserve(old.size() + texts.size());
    allData.reserve(oldData.size() + itemData.size());
    int selected = -1;
    qsizetype o = 0;
    // Moves the next old entry over and notes its new row if it was the selected one; with nothing
    // selected wasSelected is -1, which o never equals. o advances last, since both old lists are
    // read at the same place.
    const auto takeOld = [&] {
        if (o == wasSelected)
            selected = static_cast<int>(all.size());
        all.append(old[o]);
        allData.push_back(oldData[static_cast<std::size_t>(o++)]);
    };
    // Merges two sorted runs in one pass, old entries first among equals: with "a" and "c" in the
    // list and "C" and "b" added, order is 1, 0 and the result is a, b, c, C. A selection on "c"
    // moves from row 1 to row 2.
    for (int n : order) {
        while (o < old.size() && !LessNoCase(texts[n], old[o]))
            takeOld();
        all.append(texts[n]);
        allData.push_back(itemData[static_cast<std::size_t>(n)]);
    }
    while (o < old.size())
        takeOld();
    // Selecting the entry again is the program's doing, so it must not send LBN_SELCHANGE.
    ++quiet_;
    entries_->Append(all, allData);
    if (selected >= 0)
        selectionModel()->setCurrentIndex(entries_->index(selected), QItemSelectionModel::ClearAndSelect);
    --quiet_;
}

void ListBoxControl::TakeAll(QStringList& texts, std::vector<long>& itemData)
{
    ++quiet_;
    entries_->TakeAll(texts, itemData);
    --quiet_;
}

// The focus shows as a dotted frame around the current entry, or where the
// first entry would be when there is none (an empty list, say).
void ListBoxControl::paintEvent(QPaintEvent* event)
{
    UniformListView::paintEvent(event);
    if (!hasFocus())
        return;
    // An item view shows its entries on the viewport, so the painter has to open on that and not
    // on the list itself.
    QPainter painter(viewport());
    const QModelIndex current = currentIndex();
    DrawFocusRect(painter, current.isValid() ? visualRect(current) : QRect(0, 0, viewport()->width(), EntryHeight()));
}

void ListBoxControl::mousePressEvent(QMouseEvent* event)
{
    // Asked before the base class handles the press, which may change the selection; afterwards an
    // entry just selected could not be told from one that was selected already.
    const QModelIndex pressed = indexAt(event->position().toPoint());
    const bool wasSelected = pressed.isValid() && selectionModel()->isSelected(pressed);
    UniformListView::mousePressEvent(event);
    // A click on the selected entry selects it again: it notifies as well.
    if (wasSelected && event->button() == Qt::LeftButton && notify_ && quiet_ == 0)
        NotifyParent(this, LBN_SELCHANGE);
}

// ---- combobox -------------------------------------------------------------

ComboBoxControl::ComboBoxControl(const ControlCreateInfo& info) : NotifiesFocus(info.parent)
{
    sorted_ = (info.style & CBS_SORT) != 0;
    // Types other than CBS_DROPDOWNLIST have an edit field. Without one lineEdit() is null, so the
    // methods below test isEditable() before they use it.
    setEditable((info.style & CBS_TYPEMASK) != CBS_DROPDOWNLIST);
    // Otherwise Qt would add the typed text to the list on Enter.
    setInsertPolicy(QComboBox::NoInsert);
    if (isEditable())
        setCompleter(nullptr); // typing completes nothing by itself
    setFocusPolicy(FocusPolicyFor(info.style));
    setFrame(true);
    // activated comes from the user's choice, even of the entry already shown; currentIndexChanged
    // would also answer setCurrentIndex calls by the program.
    connect(this, qOverload<int>(&QComboBox::activated), this, [this] {
        if (quiet_ == 0)
            NotifyParent(this, CBN_SELCHANGE);
    });
    if (QLineEdit* edit = lineEdit()) {
        edit->setText(Q(info.text));
        connect(edit, &QLineEdit::textEdited, this, [this] { NotifyParent(this, CBN_EDITCHANGE); });
    }
}

void ComboBoxControl::Created(const ControlCreateInfo& info)
{
    // The template's height is that of the open list; the box itself is one line.
    const int lineHeight = sizeHint().height();
    const int itemHeight = qMax(1, fontMetrics().height());
    // A template height of 120 with a box of 24 and a font height of 16 gives (120 - 24) / 16 = 6
    // entries before the list scrolls. At least one is kept when the template's height is no more
    // than that of the box.
    setMaxVisibleItems(qMax(1, (info.rect.height() - lineHeight) / itemHeight));
    resize(width(), lineHeight);
}

std::string ComboBoxControl::GetWindowText() const
{
    return EditText().toStdString();
}
void ComboBoxControl::SetWindowText(const std::string& text)
{
    SetEditText(Q(text));
}

int ComboBoxControl::AddString(const QString& text)
{
    const int index = sorted_ ? SortedInsertPosition(text, count(), [this](int i) { return itemText(i); }) : count();
    return InsertString(text, index);
}

int ComboBoxControl::InsertString(const QString& text, int index)
{
    if (index < -1 || index > count())
        return -1;
    if (index == -1)
        index = count();
    ++quiet_;
    // Noted first, because Qt makes the first entry put into an empty box current by itself and
    // writes its text into the edit field.
    const QString kept = EditText();
    const int selected = currentIndex();
    insertItem(index, text);
    // Inserting never changes what the box shows.
    if (selected < 0) {
        // Undoes Qt's own choice. Index -1 empties the edit field, so the kept text goes in after
        // it, not before.
        setCurrentIndex(-1);
        if (isEditable())
            lineEdit()->setText(kept);
    }
    --quiet_;
    return index;
}

int ComboBoxControl::DeleteString(int index)
{
    if (index < 0 || index >= count())
        return -1;
    ++quiet_;
    removeItem(index);
    --quiet_;
    return count();
}

bool ComboBoxControl::SetSelIndex(int index)
{
    if (index < -1 || index >= count())
        return false;
    ++quiet_;
    setCurrentIndex(index);
    if (index == -1 && isEditable())
        lineEdit()->clear();
    // With the whole text marked, the next key typed replaces it.
    if (isEditable())
        lineEdit()->selectAll();
    --quiet_;
    return true;
}

QString ComboBoxControl::GetString(int index) const
{
    return (index >= 0 && index < count()) ? itemText(index) : QString();
}

int ComboBoxControl::FindString(const QString& prefix, int startAfter) const
{
    return FindInList(prefix, false, startAfter, count(), [this](int i) { return itemText(i); });
}

int ComboBoxControl::FindExactString(const QString& text, int startAfter) const
{
    return FindInList(text, true, startAfter, count(), [this](int i) { return itemText(i); });
}

void ComboBoxControl::ClearList()
{
    ++quiet_;
    // clear() empties the edit field too; its text is put back, since it need not be an entry of
    // the list.
    const QString kept = EditText();
    clear();
    if (isEditable())
        lineEdit()->setText(kept);
    --quiet_;
}

QString ComboBoxControl::EditText() const
{
    return isEditable() ? lineEdit()->text() : currentText();
}

void ComboBoxControl::SetEditText(const QString& text)
{
    ++quiet_;
    if (isEditable()) {
        // The index goes first, because setCurrentIndex writes the edit field itself and would
        // overwrite the text. No entry is current afterwards, even if one has this very text.
        setCurrentIndex(-1);
        lineEdit()->setText(text);
        lineEdit()->selectAll();
    } else {
        // Without an edit field the box can show just its own entries: the one equal to the text,
        // case ignored, or none when FindExactString gives -1.
        setCurrentIndex(FindExactString(text));
    }
    --quiet_;
}

// A drop-down list with the focus shows it around its text, as the edit
// field of the other kinds shows its cursor.
void ComboBoxControl::paintEvent(QPaintEvent* event)
{
    QComboBox::paintEvent(event);
    if (!hasFocus() || isEditable())
        return;
    QStyleOptionComboBox option;
    initStyleOption(&option);
    QPainter painter(this);
    // The style's edit-field rectangle leaves out the arrow, so the frame surrounds the text
    // alone.
    DrawFocusRect(painter, style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this));
}

void ComboBoxControl::showPopup()
{
    // Sent before the list opens, so that a handler can still fill or change it.
    NotifyParent(this, CBN_DROPDOWN);
    QComboBox::showPopup();
}

void ComboBoxControl::hidePopup()
{
    // Read before the base class closes the list. A call with the list already closed must not
    // send a CBN_CLOSEUP that answers no opening.
    const bool wasOpen = view()->isVisible();
    QComboBox::hidePopup();
    if (wasOpen)
        NotifyParent(this, CBN_CLOSEUP);
}

// ---- scrollbar ------------------------------------------------------------

ScrollBarControl::ScrollBarControl(const ControlCreateInfo& info)
    : QScrollBar((info.style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal, info.parent)
{
    // Without WS_TABSTOP this is NoFocus, not the ClickFocus that FocusPolicyFor gives, so using
    // the bar with the mouse leaves the focus in the control that has it.
    setFocusPolicy((info.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::NoFocus);
}

} // namespace ui
