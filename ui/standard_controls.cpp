#include "ui/standard_controls.h"

#include "ui/bwcc.h"
#include "ui/images.h"

#include "ui/qt_text.h"
#include "ui/wrapped_text.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <utility>

namespace ui {

namespace {


Qt::FocusPolicy FocusPolicyFor(Style style)
{
    return (style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus;
}

} // namespace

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

int FindInList(const QString& text, bool exact, int startAfter, int count,
               const std::function<QString(int)>& at)
{
    if (count <= 0)
        return -1;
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

PushButtonControl::PushButtonControl(const ControlCreateInfo& info)
    : QPushButton(Q(info.text), info.parent)
{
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

std::string PushButtonControl::GetWindowText() const { return text().toStdString(); }
void PushButtonControl::SetWindowText(const std::string& text) { setText(Q(text)); }

CheckBoxControl::CheckBoxControl(const ControlCreateInfo& info)
    : QCheckBox(Q(info.text), info.parent)
{
    const Style type = info.style & BS_TYPEMASK;
    automatic_ = type == BS_AUTOCHECKBOX || type == BS_AUTO3STATE;
    setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
    setFocusPolicy(FocusPolicyFor(info.style));
    connect(this, &QCheckBox::clicked, this, [this] { NotifyParent(this, BN_CLICKED); });
}

void CheckBoxControl::nextCheckState()
{
    if (automatic_)
        QCheckBox::nextCheckState();
}

std::string CheckBoxControl::GetWindowText() const { return text().toStdString(); }
void CheckBoxControl::SetWindowText(const std::string& text) { setText(Q(text)); }

RadioButtonControl::RadioButtonControl(const ControlCreateInfo& info)
    : QRadioButton(Q(info.text), info.parent)
{
    automatic_ = (info.style & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
    setAutoExclusive(false);  // the dialog groups automatic ones by WS_GROUP
    setFocusPolicy(FocusPolicyFor(info.style));
    connect(this, &QRadioButton::clicked, this, [this] { NotifyParent(this, BN_CLICKED); });
}

// Also called by the exclusive group to clear the button checked before.
void RadioButtonControl::nextCheckState()
{
    if (automatic_)
        setChecked(!isChecked());
}

std::string RadioButtonControl::GetWindowText() const { return text().toStdString(); }
void RadioButtonControl::SetWindowText(const std::string& text) { setText(Q(text)); }

GroupBoxControl::GroupBoxControl(const ControlCreateInfo& info)
    : QGroupBox(Q(info.text), info.parent)
{
    setFocusPolicy(Qt::NoFocus);
}

std::string GroupBoxControl::GetWindowText() const { return title().toStdString(); }
void GroupBoxControl::SetWindowText(const std::string& text) { setTitle(Q(text)); }

// ---- edit -----------------------------------------------------------------

EditControl::EditControl(const ControlCreateInfo& info)
    : NotifiesFocus(Q(info.text), info.parent)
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
    connect(this, &QLineEdit::textChanged, this, [this] { NotifyParent(this, EN_CHANGE); });
    if (style & (ES_UPPERCASE | ES_LOWERCASE)) {
        const bool upper = (style & ES_UPPERCASE) != 0;
        connect(this, &QLineEdit::textEdited, this, [this, upper](const QString& text) {
            const QString cased = upper ? text.toUpper() : text.toLower();
            if (cased != text) {
                const int at = cursorPosition();
                setText(cased);
                setCursorPosition(at);
            }
        });
    }
    connect(this, &QLineEdit::inputRejected, this, [this] {
        if (text().size() >= maxLength())
            NotifyParent(this, EN_MAXTEXT);
    });
}

std::string EditControl::GetWindowText() const { return text().toStdString(); }
void EditControl::SetWindowText(const std::string& text) { setText(Q(text)); }

// ---- static ---------------------------------------------------------------

StaticControl::StaticControl(const ControlCreateInfo& info)
    : QWidget(info.parent), text_(Q(info.text)), style_(info.style),
      resourceRoot_(info.resourceRoot)
{
    setFocusPolicy(Qt::NoFocus);
    if ((style_ & SS_TYPEMASK) == SS_ICON)
        icon_ = LoadPicture(resourceRoot_ + "icon/" + info.text);
}

std::string StaticControl::GetWindowText() const { return text_.toStdString(); }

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
    const Style type = style_ & SS_TYPEMASK;
    return (type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE) && (style_ & SS_NOPREFIX) &&
           fontMetrics().horizontalAdvance(text_) > width();
}

void StaticControl::UpdateToolTip()
{
    setToolTip(IsCut() ? text_ : QString());
}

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
        painter.setPen(type == SS_BLACKFRAME ? QColor(Qt::black)
                       : type == SS_GRAYFRAME ? QColor(128, 128, 128)
                                               : QColor(Qt::white));
        painter.drawRect(all.adjusted(0, 0, -1, -1));
        return;
    }
    default:
        break;
    }
    painter.setPen(isEnabled() ? QColor(Qt::black) : QColor(128, 128, 128));
    const Style type = style_ & SS_TYPEMASK;
    const bool mnemonic = !(style_ & SS_NOPREFIX);
    if (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT) {
        const Qt::Alignment alignment = type == SS_CENTER ? Qt::AlignHCenter
                                        : type == SS_RIGHT ? Qt::AlignRight
                                                           : Qt::AlignLeft;
        DrawWrappedText(painter, all, alignment, text_, mnemonic);
        return;
    }
    // One line: a text wider than the control loses its middle, so that both
    // ends of a path show; the tooltip holds it whole.
    QString shown = text_;
    if (!mnemonic)
        shown = fontMetrics().elidedText(text_, Qt::ElideMiddle, all.width()).replace("&", "&&");
    painter.drawText(all, Qt::AlignTop | Qt::AlignLeft | Qt::TextSingleLine | Qt::TextShowMnemonic, shown);
}

// ---- listbox --------------------------------------------------------------

namespace {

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

ListBoxControl::ListBoxControl(const ControlCreateInfo& info)
    : NotifiesFocus(info.parent)
{
    sorted_ = (info.style & LBS_SORT) != 0;
    notify_ = (info.style & LBS_NOTIFY) != 0;
    integralHeight_ = (info.style & LBS_NOINTEGRALHEIGHT) == 0;
    setSelectionMode((info.style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL))
                         ? QAbstractItemView::ExtendedSelection
                         : QAbstractItemView::SingleSelection);
    setFrameShape((info.style & WS_BORDER) ? QFrame::Box : QFrame::NoFrame);
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);
    setVerticalScrollBarPolicy((info.style & WS_VSCROLL)
                                   ? ((info.style & LBS_DISABLENOSCROLL) ? Qt::ScrollBarAlwaysOn
                                                                         : Qt::ScrollBarAsNeeded)
                                   : Qt::ScrollBarAlwaysOff);
    // An entry wider than the list loses its middle, not its end, so that
    // entries that begin alike ("[katalog_z_b…_12]") still differ.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideMiddle);
    setFocusPolicy(FocusPolicyFor(info.style));
    setUniformItemSizes(true);
    setItemDelegate(new EntryDelegate(this));
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        if (quiet_ == 0 && notify_)
            NotifyParent(this, LBN_SELCHANGE);
    });
    connect(this, &QListWidget::itemDoubleClicked, this, [this] {
        if (notify_)
            NotifyParent(this, LBN_DBLCLK);
    });
}

void ListBoxControl::Created(const ControlCreateInfo&)
{
    if (!integralHeight_)
        return;
    const int frame = 2 * frameWidth();
    const int whole = std::max(1, (height() - frame) / EntryHeight());
    resize(width(), frame + whole * EntryHeight());
}

int ListBoxControl::EntryHeight() const
{
    return std::max(1, fontMetrics().height());
}

bool ListBoxControl::IsCut(const QListWidgetItem* entry) const
{
    return entry && fontMetrics().horizontalAdvance(entry->text()) + 2 * kEntryMargin > visualItemRect(entry).width();
}

bool ListBoxControl::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QListWidgetItem* entry = itemAt(help->pos());
        if (IsCut(entry))
            QToolTip::showText(help->globalPos(), entry->text(), viewport());
        else
            QToolTip::hideText();
        return true;
    }
    return QListWidget::viewportEvent(event);
}

int ListBoxControl::AddString(const QString& text)
{
    const int index = sorted_ ? SortedInsertPosition(text, count(), [this](int i) { return GetString(i); })
                              : count();
    ++quiet_;
    insertItem(index, text);
    --quiet_;
    return index;
}

int ListBoxControl::InsertString(const QString& text, int index)
{
    if (index < -1 || index > count())
        return -1;
    if (index == -1)
        index = count();
    ++quiet_;
    insertItem(index, text);
    --quiet_;
    return index;
}

int ListBoxControl::DeleteString(int index)
{
    if (index < 0 || index >= count())
        return -1;
    ++quiet_;
    const bool wasSelected = item(index)->isSelected();
    delete takeItem(index);
    if (wasSelected) {
        // Qt would select a neighbour; the deleted entry's selection goes with it.
        clearSelection();
        setCurrentRow(-1, QItemSelectionModel::NoUpdate);
    }
    --quiet_;
    return count();
}

int ListBoxControl::GetCount() const { return count(); }

int ListBoxControl::GetSelIndex() const
{
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.first());
}

bool ListBoxControl::SetSelIndex(int index)
{
    if (index < -1 || index >= count())
        return false;
    ++quiet_;
    if (index == -1) {
        clearSelection();
    } else {
        setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
        scrollToItem(item(index));
    }
    --quiet_;
    return true;
}

QString ListBoxControl::GetString(int index) const
{
    const QListWidgetItem* entry = item(index);
    return entry ? entry->text() : QString();
}

bool ListBoxControl::SetItemData(int index, long value)
{
    QListWidgetItem* entry = item(index);
    if (!entry)
        return false;
    entry->setData(Qt::UserRole, QVariant::fromValue(static_cast<qlonglong>(value)));
    return true;
}

long ListBoxControl::GetItemData(int index) const
{
    const QListWidgetItem* entry = item(index);
    if (!entry)
        return -1;
    return static_cast<long>(entry->data(Qt::UserRole).toLongLong());
}

int ListBoxControl::FindString(const QString& prefix, int startAfter) const
{
    return FindInList(prefix, false, startAfter, count(), [this](int i) { return GetString(i); });
}

int ListBoxControl::FindExactString(const QString& text, int startAfter) const
{
    return FindInList(text, true, startAfter, count(), [this](int i) { return GetString(i); });
}

void ListBoxControl::ClearList()
{
    ++quiet_;
    clear();
    --quiet_;
}

void ListBoxControl::AddStrings(const QStringList& texts, const std::vector<long>& itemData)
{
    if (texts.isEmpty())
        return;
    QStringList all;
    std::vector<long> allData;
    int selected = -1;
    if (sorted_) {
        // In the order AddString gives them: after every entry that compares
        // less or equal, those already there first.
        std::vector<int> order(static_cast<std::size_t>(texts.size()));
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<int>(i);
        auto less = [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; };
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return less(texts[a], texts[b]); });
        QStringList old;
        std::vector<long> oldData;
        const int wasSelected = GetSelIndex();
        TakeAll(old, oldData);
        all.reserve(old.size() + texts.size());
        qsizetype o = 0;
        for (int n : order) {
            while (o < old.size() && !less(texts[n], old[o])) {
                if (o == wasSelected)
                    selected = static_cast<int>(all.size());
                all.append(old[o]);
                allData.push_back(oldData[static_cast<std::size_t>(o++)]);
            }
            all.append(texts[n]);
            allData.push_back(itemData[static_cast<std::size_t>(n)]);
        }
        for (; o < old.size(); ++o) {
            if (o == wasSelected)
                selected = static_cast<int>(all.size());
            all.append(old[o]);
            allData.push_back(oldData[static_cast<std::size_t>(o)]);
        }
    } else {
        all = texts;
        allData = itemData;
    }
    ++quiet_;
    const int first = count();
    insertItems(first, all);
    for (std::size_t i = 0; i < allData.size(); ++i)
        if (allData[i] != 0)
            SetItemData(first + static_cast<int>(i), allData[i]);
    if (selected >= 0)
        setCurrentRow(selected, QItemSelectionModel::ClearAndSelect);
    --quiet_;
}

void ListBoxControl::TakeAll(QStringList& texts, std::vector<long>& itemData)
{
    texts.reserve(texts.size() + count());
    for (int i = 0; i < count(); ++i) {
        texts.append(item(i)->text());
        itemData.push_back(GetItemData(i));
    }
    ++quiet_;
    clear();
    --quiet_;
}

// The focus shows as a dotted frame around the current entry, or where the
// first entry would be when there is none (an empty list, say).
void ListBoxControl::paintEvent(QPaintEvent* event)
{
    QListWidget::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(viewport());
    DrawFocusRect(painter, currentItem() ? visualItemRect(currentItem())
                                         : QRect(0, 0, viewport()->width(), EntryHeight()));
}

void ListBoxControl::mousePressEvent(QMouseEvent* event)
{
    QListWidgetItem* pressed = itemAt(event->position().toPoint());
    const bool wasSelected = pressed && pressed->isSelected();
    QListWidget::mousePressEvent(event);
    // A click on the selected entry selects it again: it notifies as well.
    if (wasSelected && event->button() == Qt::LeftButton && notify_ && quiet_ == 0)
        NotifyParent(this, LBN_SELCHANGE);
}

// ---- combobox -------------------------------------------------------------

ComboBoxControl::ComboBoxControl(const ControlCreateInfo& info)
    : NotifiesFocus(info.parent)
{
    sorted_ = (info.style & CBS_SORT) != 0;
    setEditable((info.style & CBS_TYPEMASK) != CBS_DROPDOWNLIST);
    setInsertPolicy(QComboBox::NoInsert);
    if (isEditable())
        setCompleter(nullptr);  // typing completes nothing by itself
    setFocusPolicy(FocusPolicyFor(info.style));
    setFrame(true);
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
    setMaxVisibleItems(qMax(1, (info.rect.height() - lineHeight) / itemHeight));
    resize(width(), lineHeight);
}

std::string ComboBoxControl::GetWindowText() const { return EditText().toStdString(); }
void ComboBoxControl::SetWindowText(const std::string& text) { SetEditText(Q(text)); }

int ComboBoxControl::AddString(const QString& text)
{
    const int index = sorted_ ? SortedInsertPosition(text, count(), [this](int i) { return itemText(i); })
                              : count();
    return InsertString(text, index);
}

int ComboBoxControl::InsertString(const QString& text, int index)
{
    if (index < -1 || index > count())
        return -1;
    if (index == -1)
        index = count();
    ++quiet_;
    const QString kept = EditText();
    const int selected = currentIndex();
    insertItem(index, text);
    // Inserting never changes what the box shows.
    if (selected < 0) {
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
        setCurrentIndex(-1);
        lineEdit()->setText(text);
        lineEdit()->selectAll();
    } else {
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
    DrawFocusRect(painter, style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this));
}

void ComboBoxControl::showPopup()
{
    NotifyParent(this, CBN_DROPDOWN);
    QComboBox::showPopup();
}

void ComboBoxControl::hidePopup()
{
    const bool wasOpen = view()->isVisible();
    QComboBox::hidePopup();
    if (wasOpen)
        NotifyParent(this, CBN_CLOSEUP);
}

// ---- scrollbar ------------------------------------------------------------

ScrollBarControl::ScrollBarControl(const ControlCreateInfo& info)
    : QScrollBar((info.style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal, info.parent)
{
    setFocusPolicy((info.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::NoFocus);
}

} // namespace ui
