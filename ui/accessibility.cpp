/*
 * Gives the dialog controls the roles, names, states and actions that assistive technology reads
 * through Qt. A factory installed in QAccessible picks an interface by the control's dynamic type,
 * and that interface reads text, state and actions from the widget whenever it is asked. Names
 * also come from a table of bitmap captions and from a pass that gives controls the text of nearby
 * labels. That pass skips controls already named, so explicit names must be set before it runs.
 */
#include "ui/accessibility.h"

#include "ui/bwcc.h"
#include "ui/qt_text.h"
#include "ui/standard_controls.h"
#include "ui/window_class.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QListView>

#include <cstdlib>
#include <map>
#include <utility>

namespace ui {

namespace {

// A function-local static is built on the first call, so a registration made during static
// initialisation elsewhere still finds a ready map.
std::map<std::pair<std::string, int>, AccessibleText>& Captions()
{
    static std::map<std::pair<std::string, int>, AccessibleText> captions;
    return captions;
}

bool AnswersAsPushButton(const DialogControl* control)
{
    return control && (control->GetDlgCode() & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON));
}

// The letter after a single "&", as the key that reaches it: "Alt+T".
QString MnemonicKey(const QString& text)
{
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        // A doubled "&" is a literal ampersand, so both characters are skipped: "A && &B" gives
        // Alt+B.
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        // Qt::Key values for Latin letters are the upper-case codes, hence toUpper: "t" must
        // become Key_T.
        return QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(text[i + 1].toUpper().unicode())))
            .toString(QKeySequence::NativeText);
    }
    return {};
}

// The interface of the controls that Qt knows only as widgets.
class ControlInterface : public QAccessibleWidget {
public:
    ControlInterface(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QString text(QAccessible::Text kind) const override
    {
        const QString named = widget()->accessibleName();
        const auto* label = dynamic_cast<const StaticControl*>(widget());
        switch (kind) {
        case QAccessible::Name:
            if (!named.isEmpty())
                return named;
            // With SS_NOPREFIX an "&" is ordinary text, so only the other statics have it
            // stripped.
            if (label)
                return (ControlStyle(label) & SS_NOPREFIX) ? label->Text()
                                                           : Q(WithoutMnemonic(label->Text().toStdString()));
            return Q(WithoutMnemonic(WindowText()));
        // Once a static carries its label's name, that name hides the shown text, which is
        // therefore reported here: name "Size:", value "12 KB".
        case QAccessible::Value:
            // A value field named by its label: the value is what it shows.
            return label && !named.isEmpty() ? label->Text() : QString();
        case QAccessible::Accelerator: return MnemonicKey(Q(WindowText()));
        default: return QAccessibleWidget::text(kind);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Control() needs no null check: the factory gives the PushButton role only to widgets
        // that passed AnswersAsPushButton, which rejects null. The code is read afresh, so the
        // state follows a change of default button.
        if (IsPushButton())
            s.defaultButton = (Control()->GetDlgCode() & DLGC_DEFPUSHBUTTON) != 0;
        if (const auto* check = Check()) {
            s.checkable = true;
            s.checked = check->isChecked();
        }
        return s;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (IsPushButton())
            names << pressAction();
        else if (Check())
            names << toggleAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        // A disabled control ignores every action, the inherited ones included.
        if (!widget()->isEnabled())
            return;
        if (action == pressAction() && IsPushButton())
            NotifyParent(widget(), BN_CLICKED); // as Enter on it: may end the dialog
        else if (action == toggleAction() && Check())
            Check()->click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    const DialogControl* Control() const { return dynamic_cast<const DialogControl*>(widget()); }
    BorCheckButton* Check() const { return dynamic_cast<BorCheckButton*>(widget()); }
    bool IsPushButton() const { return role() == QAccessible::PushButton; }
    std::string WindowText() const { return Control() ? Control()->GetWindowText() : std::string(); }
};

QAccessible::Role ShadeRole(const BorShade& shade)
{
    switch (shade.Kind()) {
    case BSS_GROUP: return QAccessible::Grouping;
    case BSS_HDIP:
    case BSS_VDIP:
    case BSS_HBUMP:
    case BSS_VBUMP: return QAccessible::Separator;
    default: return QAccessible::Pane;
    }
}

// Returning null leaves the widget to Qt's own interfaces. An interface returned from here belongs
// to QAccessible, which deletes it.
QAccessibleInterface* ControlInterfaceFor(const QString& key, QObject* object)
{
    // Asked once per class of the object's chain: answer for the first.
    if (!object || !object->isWidgetType() || key != QLatin1String(object->metaObject()->className()))
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (auto* check = dynamic_cast<BorCheckButton*>(widget))
        return new ControlInterface(widget, check->IsRadio() ? QAccessible::RadioButton : QAccessible::CheckBox);
    if (auto* shade = dynamic_cast<BorShade*>(widget))
        return new ControlInterface(widget, ShadeRole(*shade));
    if (auto* label = dynamic_cast<StaticControl*>(widget)) {
        const bool icon = (ControlStyle(label) & SS_TYPEMASK) == SS_ICON;
        return new ControlInterface(widget, icon ? QAccessible::Graphic : QAccessible::StaticText);
    }
    // Comes before the push-button test, so that a bitmap static is a graphic whatever its dialog
    // code says.
    if (auto* picture = dynamic_cast<BorButton*>(widget); picture && picture->IsBitmapStatic())
        return new ControlInterface(widget, QAccessible::Graphic);
    const auto* control = dynamic_cast<const DialogControl*>(widget);
    // Descendants of QAbstractButton that got this far are left to Qt, which has its own interface
    // for them.
    if (!qobject_cast<QAbstractButton*>(widget) && AnswersAsPushButton(control))
        return new ControlInterface(widget, QAccessible::PushButton);
    return nullptr;
}

// ---- labels -------------------------------------------------------------

const StaticControl* AsTextStatic(const QWidget* control)
{
    // Null for anything but a text static that is not hidden. Unlike isVisible, isHidden does not
    // depend on the parent being shown, so labels can be matched before the dialog appears.
    const auto* label = dynamic_cast<const StaticControl*>(control);
    if (!label || label->isHidden())
        return nullptr;
    switch (ControlStyle(label) & SS_TYPEMASK) {
    case SS_LEFT:
    case SS_CENTER:
    case SS_RIGHT:
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP: return label;
    default: return nullptr;
    }
}

bool IsLabel(const QWidget* control)
{
    // The closing colon is the only sign of a label: "Name: " counts, "Name" does not.
    const StaticControl* label = AsTextStatic(control);
    return label && label->Text().trimmed().endsWith(':');
}

// What a label names: lists, edits, combo boxes and statics that show a value.
bool TakesLabel(const QWidget* control)
{
    if (!control->accessibleName().isEmpty() || control->isHidden())
        return false;
    if (qobject_cast<const QListView*>(control) || qobject_cast<const QLineEdit*>(control) ||
        qobject_cast<const QComboBox*>(control))
        return true;
    const StaticControl* value = AsTextStatic(control);
    // A label must not take a label itself, or two neighbouring ones could name each other.
    return value && (ControlStyle(value) & SS_NOPREFIX) && !IsLabel(value);
}

bool OverlapVertically(const QRect& a, const QRect& b)
{
    // QRect edges are inclusive, so one shared row is enough: 10-19 overlaps 19-30 but not 20-30.
    return a.top() <= b.bottom() && b.top() <= a.bottom();
}

bool OverlapHorizontally(const QRect& a, const QRect& b)
{
    return a.left() <= b.right() && b.left() <= a.right();
}

// The label's text, with a line above it at the same left edge (a label
// written as two statics) put before it.
QString LabelText(const QWidget* label, const std::vector<QWidget*>& controls, int maxGap)
{
    // The label must have passed IsLabel, since the result of AsTextStatic is used unchecked.
    QString text = AsTextStatic(label)->Text().trimmed();
    const QRect r = label->geometry();
    for (QWidget* other : controls) {
        const StaticControl* line = AsTextStatic(other);
        if (!line || other == label || IsLabel(other) || line->Text().trimmed().isEmpty())
            continue;
        const QRect o = other->geometry();
        // With maxGap 8, a line ending at 37 above a label starting at 40 has gap 3, within the
        // limit of 4, and is joined. The first match in list order wins, and only one line is
        // added.
        if (std::abs(o.left() - r.left()) <= 2 && o.bottom() < r.top() && r.top() - o.bottom() <= maxGap / 2)
            return line->Text().trimmed() + ' ' + text;
    }
    return text;
}

} // namespace

void RegisterBitmapCaption(const std::string& root, int number, AccessibleText text)
{
    // emplace keeps the first entry, so registering the same root and number again changes
    // nothing.
    Captions().emplace(std::make_pair(root, number), std::move(text));
}

const AccessibleText* FindBitmapCaption(const std::string& root, int number)
{
    const auto found = Captions().find({root, number});
    // Map nodes do not move, so the pointer stays valid while further captions are registered.
    return found == Captions().end() ? nullptr : &found->second;
}

void InstallAccessibleControls()
{
    // The static's initialiser runs once, so repeated calls do not install the factory again.
    static const bool installed = (QAccessible::installFactory(ControlInterfaceFor), true);
    (void)installed;
}

void SetAccessibleText(QWidget* control, const AccessibleText& text)
{
    // An empty field leaves the control's present text alone instead of clearing it.
    if (!text.name.empty())
        control->setAccessibleName(Q(text.name));
    if (!text.description.empty())
        control->setAccessibleDescription(Q(text.description));
}

// Pairs controls with labels greedily in list order, each label serving one control at most. The
// controls must already be laid out and share one parent, because their geometries are compared
// directly.
void NameControlsByLabels(const std::vector<QWidget*>& controls, int maxGap)
{
    std::vector<QWidget*> labels;
    for (QWidget* control : controls)
        if (IsLabel(control))
            labels.push_back(control);
    std::map<QWidget*, QWidget*> named; // control -> its label
    auto labelTaken = [&named](QWidget* label) {
        for (const auto& [control, by] : named)
            if (by == label)
                return true;
        return false;
    };
    // First the label on the control's line, left of it; then one above.
    for (int pass = 0; pass < 2; ++pass)
        for (QWidget* control : controls) {
            if (!TakesLabel(control) || named.count(control))
                continue;
            const QRect c = control->geometry();
            QWidget* best = nullptr;
            int bestGap = 0;
            for (QWidget* label : labels) {
                if (labelTaken(label))
                    continue;
                const QRect l = label->geometry();
                // -1 means the label does not fit. Beside a control any distance will do: a label
                // ending at 59 and an edit starting at 64 give gap 5. Above it, maxGap is the
                // limit.
                int gap = -1;
                if (pass == 0 && OverlapVertically(l, c) && l.right() <= c.left() + 1)
                    gap = c.left() - l.right();
                if (pass == 1 && OverlapHorizontally(l, c) && l.bottom() <= c.top() + 1 &&
                    c.top() - l.bottom() <= maxGap)
                    gap = c.top() - l.bottom();
                // The strict comparison keeps the earlier label when two are equally near.
                if (gap >= 0 && (!best || gap < bestGap)) {
                    best = label;
                    bestGap = gap;
                }
            }
            if (best)
                named[control] = best;
        }
    // Only the "&" is removed and the colon stays: "&Name:" becomes "Name:".
    for (const auto& [control, label] : named)
        control->setAccessibleName(Q(WithoutMnemonic(LabelText(label, controls, maxGap).toStdString())));
}

std::string WithoutMnemonic(const std::string& text)
{
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        // The character after "&" is copied without being examined, so "&&" leaves one ampersand:
        // "&Save && e&xit" becomes "Save & exit". An "&" at the very end is dropped.
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        else if (text[i] == '&')
            continue;
        plain += text[i];
    }
    return plain;
}

} // namespace ui
