/*
 * Turns a dialog template into a Qt window and runs it with the rules of a Windows dialog.
 * Construction makes the controls, fits sizes to them, stacks and groups them and places the
 * window; SetupWindow runs later, once, from Execute or ShowModeless. Notifications enter by
 * DispatchNotify and menu choices by DispatchMenuCommand, and both try the mapped handlers before
 * the defaults. EndDialog stores the result and sets ended_ and ending_: Execute reads the first
 * to learn that the dialog is over, closeEvent the second to tell a final close from a mere
 * request.
 */
#include "ui/dialog.h"

#include "platform/qt/window_placement.h"
#include "ui/accessibility.h"
#include "ui/bwcc.h"
#include "ui/qt_text.h"
#include "ui/wrapped_text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

namespace {


// The static inside the function is null until SetDialogOpeningHook sets it, whatever the order in
// which other statics are initialised.
DialogOpeningHook& OpeningHook()
{
    static DialogOpeningHook hook = nullptr;
    return hook;
}

bool IsAutoRadio(QWidget* widget)
{
    // The bits under BS_TYPEMASK hold a number and not separate flags, so the type is compared
    // whole.
    const Style type = ControlStyle(widget) & BS_TYPEMASK;
    return type == BS_AUTORADIOBUTTON && dynamic_cast<QAbstractButton*>(widget);
}

Qt::WindowFlags FlagsFor(Style style, bool mainWindow)
{
    Qt::WindowFlags flags = mainWindow ? Qt::Window : Qt::Dialog;
    // CustomizeWindowHint turns off Qt's default title-bar hints, so that only what the style asks
    // for is added below.
    flags |= Qt::CustomizeWindowHint;
    // WS_CAPTION is two bits, one of them WS_BORDER, so both must be present; a nonzero test would
    // give a title to a window that has only a border.
    if ((style & WS_CAPTION) == WS_CAPTION)
        flags |= Qt::WindowTitleHint;
    else
        flags |= Qt::FramelessWindowHint;
    if (style & WS_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (mainWindow && (style & WS_MINIMIZEBOX))
        flags |= Qt::WindowMinimizeButtonHint;
    if (mainWindow && (style & WS_MAXIMIZEBOX))
        flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

} // namespace

Dialog::Dialog(QWidget* parent, const ResourceId& templateName) : QDialog(parent)
{
    BuildFromRegistry(parent, templateName);
}

Dialog::Dialog(QWidget* parent, const DialogTemplate& dialogTemplate) : QDialog(parent), template_(dialogTemplate)
{
    Build(parent);
}

Dialog::Dialog(QWidget* parent, const ResourceId& templateName, AsMainWindow) : QDialog(parent), mainWindow_(true)
{
    BuildFromRegistry(parent, templateName);
}

Dialog::Dialog(QWidget* parent, const DialogTemplate& dialogTemplate, AsMainWindow)
    : QDialog(parent), template_(dialogTemplate), mainWindow_(true)
{
    Build(parent);
}

void Dialog::BuildFromRegistry(QWidget* parent, const ResourceId& templateName)
{
    if (const DialogTemplate* found = FindDialogTemplate(templateName)) {
        template_ = *found;
        Build(parent);
    } else {
        error_ = "no dialog template " + templateName.ToString();
        // The name is kept for the warning in Execute, and client_ is made even here so that code
        // using the client area finds a widget.
        template_.name = templateName;
        client_ = new QWidget(this);
    }
}

Dialog::~Dialog()
{
    // The controls go after this object's own parts: nothing of theirs may call back.
    disconnect(focusConnection_);
    // Drops the pointers only; the widgets are deleted afterwards as Qt children, in the base
    // class destructor.
    controls_.clear();
}

void Dialog::Build(QWidget* parent)
{
    setWindowFlags(FlagsFor(template_.style, mainWindow_));
    setWindowTitle(Q(template_.caption));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Ties the window to its layout's size hint: the user cannot resize it, and a new fixed size
    // for client_ carries through to the window.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    if (!template_.menu.IsEmpty()) {
        if (const MenuTemplate* menu = FindMenuTemplate(template_.menu)) {
            menuBar_ = new QMenuBar(this);
            menuBar_->setNativeMenuBar(false);
            BuildMenuBar(menuBar_, *menu);
            menu_ = std::make_unique<Menu>(menuBar_);
            layout->setMenuBar(menuBar_);
        } else {
            // The build goes on without the menu, but error_ makes valid_ false at the end and
            // Execute then refuses to run.
            error_ = "no menu template " + template_.menu.ToString();
        }
    }

    const QFont font = DialogFont(template_.fontName, template_.pointSize);
    // Must come before the first MapDialogRect, since the template's measures are scaled by these
    // units.
    units_ = BaseUnitsOf(font);
    client_ = new QWidget(this);
    client_->setFont(font);
    client_->setFixedSize(MapDialogRect(0, 0, template_.cx, template_.cy).size());
    client_->setAutoFillBackground(true);
    QPalette ground = client_->palette();
    ground.setColor(QPalette::Window, IsBorDlgClass(template_.className) ? kBwccGround : QColor(Qt::white));
    client_->setPalette(ground);
    layout->addWidget(client_);

    InstallAccessibleControls();
    setAccessibleDescription(Q(template_.description));
    // The steps after this one work on controls_, so the controls are made first. HoldControls
    // also needs the rectangles the template gave, to see which controls came out larger.
    const std::vector<QRect> templateRects = BuildControls();
    NameControlsByLabels(controls_, MapDialogRect(0, 0, 0, 12).height());
    HoldControls(templateRects);
    StackControls();
    GroupRadioButtons();
    PlaceWindow(parent);
    valid_ = error_.empty();

    if (qApp)
        focusConnection_ = connect(qApp, &QApplication::focusChanged, this,
                                   [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
}

std::vector<QRect> Dialog::BuildControls()
{
    std::vector<QRect> templateRects;
    QWidget* previousTabStop = nullptr;
    for (const ControlTemplate& entry : template_.controls) {
        ControlCreateInfo info;
        info.id = entry.id;
        info.text = entry.text;
        info.style = entry.style;
        info.parent = client_;
        info.rect = MapDialogRect(entry.x, entry.y, entry.cx, entry.cy);
        info.resourceRoot = template_.resourceRoot;
        QWidget* control = CreateControl(entry.className, info);
        if (!control) {
            if (error_.empty())
                error_ = "no window class " + entry.className;
            // Skips both lists together, so that templateRects[i] stays the rectangle of
            // controls_[i], as HoldControls requires. Only the first failure is kept in error_.
            continue;
        }
        controls_.push_back(control);
        templateRects.push_back(info.rect);
        SetAccessibleText(control, entry.accessible);
        if (control->focusPolicy() & Qt::TabFocus) {
            // setTabOrder links two widgets at a time; joining each tab stop to the one before it
            // makes the template's order the Tab order.
            if (previousTabStop)
                QWidget::setTabOrder(previousTabStop, control);
            previousTabStop = control;
        }
        // The first default push button wins; 0 means that none has been found yet.
        if (defaultId_ == 0 && IsDefaultPushButton(control))
            defaultId_ = entry.id;
    }
    return templateRects;
}

// The first control of the template lies on top. Shades are the ground below
// every other control: frames and lines lie on the panels, and a later panel
// lies on an earlier one, so that a raised frame inside a raised panel shows
// as a second edge.
void Dialog::StackControls()
{
    // Gives the layer of a control: 0 for an ordinary control, 1 for a frame or line (BSS_GROUP to
    // BSS_VBUMP), 2 for any other shade, that is a panel.
    auto shadeKind = [](QWidget* control) {
        const auto* shade = dynamic_cast<const BorShade*>(control);
        if (!shade)
            return 0;
        return shade->Kind() >= BSS_GROUP && shade->Kind() <= BSS_VBUMP ? 1 : 2;
    };
    // lower() puts a widget beneath all its siblings, so in a forward pass over A and B, B ends
    // below A and the first stays on top. The three passes go from the top layer to the bottom
    // one; another order would bury controls under panels.
    for (QWidget* control : controls_)
        if (shadeKind(control) == 0)
            control->lower();
    for (QWidget* control : controls_)
        if (shadeKind(control) == 1)
            control->lower();
    // Runs backwards so that the first panel is lowered last and lies at the very bottom: of P1
    // and P2, P2 ends above P1.
    for (auto c = controls_.rbegin(); c != controls_.rend(); ++c)
        if (shadeKind(*c) == 2)
            (*c)->lower();
}

void Dialog::GroupRadioButtons()
{
    QButtonGroup* group = nullptr;
    for (QWidget* control : controls_) {
        // WS_GROUP on any kind of control closes the open group, while other controls in between
        // leave it open. Radio buttons 1 and 2, a WS_GROUP push button and radio button 3 give the
        // groups {1, 2} and {3}.
        if (ControlStyle(control) & WS_GROUP)
            group = nullptr;
        if (!IsAutoRadio(control))
            continue;
        if (!group) {
            group = new QButtonGroup(this);
            group->setExclusive(true);
        }
        group->addButton(static_cast<QAbstractButton*>(dynamic_cast<QAbstractButton*>(control)));
    }
}

// Bitmap buttons take the size of their faces, which may bring them onto
// the button below or up to the template's edge: the buttons are spaced
// out and the dialog grows to hold them.
void Dialog::HoldControls(const std::vector<QRect>& templateRects)
{
    std::vector<QWidget*> grown;
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        const auto* dialogControl = dynamic_cast<const DialogControl*>(controls_[i]);
        const QSize size = controls_[i]->size(), given = templateRects[i].size();
        if (dialogControl && (dialogControl->GetDlgCode() & DLGC_BUTTON) &&
            (size.width() > given.width() || size.height() > given.height()))
            grown.push_back(controls_[i]);
    }
    // Spacing comes first because a button moved down may now reach the lower edge, which
    // GrowToHold then measures.
    SpaceOutButtons(grown);
    GrowToHold(grown);
}

// A grown button closer than 2 dialog units to a grown button below it
// moves that one down to 4.
void Dialog::SpaceOutButtons(std::vector<QWidget*> grown)
{
    const int spacing = MapDialogRect(0, 0, 0, 4).height();
    const int least = MapDialogRect(0, 0, 0, 2).height();
    // From top to bottom, so that a button already moved is compared at its new place with those
    // after it and a push carries on down the column. The inner loop reads the geometry afresh for
    // the same reason.
    std::stable_sort(grown.begin(), grown.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    for (std::size_t a = 0; a < grown.size(); ++a)
        for (std::size_t b = a + 1; b < grown.size(); ++b) {
            const QRect above = grown[a]->geometry(), below = grown[b]->geometry();
            // Only buttons that overlap horizontally are compared, so neighbours in a row stay
            // put. QRect's right and bottom are the last pixels inside, hence the + 1. With
            // spacing 8 and least 4, an upper bottom of 39 and a lower top of 42 give 42 < 44, and
            // the lower button moves to 39 + 1 + 8 = 48.
            if (below.left() <= above.right() && below.right() >= above.left() &&
                below.top() < above.bottom() + 1 + least)
                grown[b]->move(below.x(), above.bottom() + 1 + spacing);
        }
}

// The dialog grows so that a grown button keeps 4 dialog units to the right
// and bottom edges, and any other control 2 (a list whose entries reach the
// edge, say); it then gives them 4, and the panels and frames along those
// edges grow with it.
void Dialog::GrowToHold(const std::vector<QWidget*>& grown)
{
    const QSize spacing = MapDialogRect(0, 0, 4, 4).size();
    const QSize least = MapDialogRect(0, 0, 2, 2).size();
    // Both loops compare with this size from before the growth, so the outcome does not depend on
    // the order of the controls.
    const QSize templateSize = client_->size();
    QSize needed = templateSize;
    for (QWidget* control : controls_) {
        // Shades follow the edge and do not decide it. isHidden() is true only for a control
        // hidden on its own account, so the test works before the dialog is shown.
        if (dynamic_cast<const BorShade*>(control) || control->isHidden())
            continue;
        const bool isGrown = std::find(grown.begin(), grown.end(), control) != grown.end();
        const QSize keep = isGrown ? spacing : least;
        const QRect r = control->geometry();
        // With a width of 200, least 4 and spacing 8, an ordinary control whose right() is 197
        // needs 202 > 200, so the width becomes 197 + 1 + 8 = 206. One whose right() is 195 needs
        // exactly 200 and changes nothing.
        if (r.right() + 1 + keep.width() > templateSize.width())
            needed.setWidth(std::max(needed.width(), r.right() + 1 + spacing.width()));
        if (r.bottom() + 1 + keep.height() > templateSize.height())
            needed.setHeight(std::max(needed.height(), r.bottom() + 1 + spacing.height()));
    }
    if (needed == templateSize)
        return;
    const QSize more = needed - templateSize;
    for (QWidget* control : controls_) {
        if (!dynamic_cast<const BorShade*>(control))
            continue;
        const QRect r = control->geometry();
        // A shade that ends within 2 dialog units of the old edge counts as running along it and
        // grows by the full difference; one that ends further in keeps its size.
        const int wider = r.right() + 1 + least.width() >= templateSize.width() ? more.width() : 0;
        const int taller = r.bottom() + 1 + least.height() >= templateSize.height() ? more.height() : 0;
        control->resize(r.width() + wider, r.height() + taller);
    }
    client_->setFixedSize(needed);
}

void Dialog::GrowToShowText(int textId)
{
    QWidget* text = Control(textId);
    if (!text)
        return;
    const int needed = WrappedTextHeight(text->font(), text->width(), Q(GetDlgItemText(textId)));
    int extra = needed - text->height();
    // Keeps the window within the screen's work area: when 120 pixels are wanted and 80 are free,
    // extra is 80. With no room left it is zero or less and nothing changes.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        extra = std::min(extra, screen->availableGeometry().height() - sizeHint().height());
    if (extra <= 0)
        return;
    const int textBottom = text->geometry().bottom();
    // Controls wholly below the text move down. Those that reach its bottom or lower, such as a
    // panel around it, get taller, and the text itself is among them since its bottom equals
    // textBottom. Controls that end higher stay as they are.
    for (QWidget* control : controls_) {
        if (control->geometry().top() > textBottom)
            control->move(control->x(), control->y() + extra);
        else if (control->geometry().bottom() >= textBottom)
            control->resize(control->width(), control->height() + extra);
    }
    client_->setFixedSize(client_->width(), client_->height() + extra);
    adjustSize();
}

void Dialog::PlaceWindow(QWidget* parent)
{
    QPoint origin(0, 0);
    // The template's position counts from the owner's client area, or from the corner of the
    // primary screen with DS_ABSALIGN or without an owner.
    if (!(template_.style & DS_ABSALIGN) && parent) {
        const auto* parentDialog = dynamic_cast<const Dialog*>(parent);
        const QWidget* area = parentDialog ? parentDialog->ClientArea() : parent;
        origin = area->mapToGlobal(QPoint(0, 0));
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        origin = screen->geometry().topLeft();
    }
    move(origin + QPoint(DialogUnitsToPixelsX(template_.x, units_), DialogUnitsToPixelsY(template_.y, units_)));
}

QRect Dialog::MapDialogRect(int x, int y, int cx, int cy) const
{
    // The ui:: prefix is needed: inside the class the plain name finds this member and not the
    // free function.
    return ui::MapDialogRect(x, y, cx, cy, units_);
}

// ---- running ----------------------------------------------------------------

void Dialog::RunSetupOnce()
{
    if (setupDone_)
        return;
    // Set before the call, so that SetupWindow cannot be entered a second time from within itself.
    // It may also end the dialog, and then no focus is chosen.
    setupDone_ = true;
    SetupWindow();
    if (!ended_)
        ChooseInitialFocus();
}

int Dialog::Execute()
{
    if (!valid_) {
        qWarning("ui: dialog %s cannot be created: %s", template_.name.ToString().c_str(), error_.c_str());
        return IDCANCEL;
    }
    // Cleared on each run so that an earlier result does not end this one; setupDone_ stays set,
    // so SetupWindow is not repeated.
    ended_ = false;
    ending_ = false;
    RunSetupOnce();
    // SetupWindow may have called EndDialog: its result stands and the window is not shown. The
    // opening hook gets the same test.
    if (ended_)
        return result_;
    if (OpeningHook())
        OpeningHook()(*this);
    if (ended_)
        return result_;
    // Must be set before exec(), because EndDialog reads it to choose done(), which leaves the
    // modal loop.
    runningModal_ = true;
    setWindowModality(Qt::ApplicationModal);
    // The focus comes back where it was when the dialog ends: without a
    // window manager nothing else gives the owner its activation back.
    const QPointer<QWidget> focusBefore = QApplication::focusWidget();
    platform::KeepOnScreen(*this);
    show();
    platform::KeepOnScreen(*this); // the frame is known now
    activateWindow();
    const int shown = exec();
    runningModal_ = false;
    // EndDialog has done this already, but the loop can also end without it.
    KillAllTimers();
    hide();
    // The QPointer is null if that widget was deleted while the dialog ran.
    if (focusBefore) {
        focusBefore->window()->activateWindow();
        focusBefore->setFocus(Qt::ActiveWindowFocusReason);
    }
    // Without a call to EndDialog, result_ holds nothing from this run, so Qt's own code is
    // returned.
    return ended_ ? result_ : shown;
}

void Dialog::ShowModeless()
{
    ended_ = false;
    ending_ = false;
    RunSetupOnce();
    // Returns as soon as the window is up. runningModal_ is not set here, so a later EndDialog
    // goes through close() and not done().
    if (!ended_) {
        platform::KeepOnScreen(*this);
        show();
        platform::KeepOnScreen(*this); // the frame is known now
        activateWindow();
    }
}

void Dialog::EndDialog(int result)
{
    result_ = result;
    ended_ = true;
    KillAllTimers();
    // ending_ is set before the window goes, so that closeEvent accepts the close and does not
    // turn it into another request. A dialog not yet on screen, as during SetupWindow, only keeps
    // its result for Execute to return.
    if (runningModal_) {
        ending_ = true;
        done(result);
    } else if (isVisible()) {
        ending_ = true;
        close();
    }
}

void Dialog::CloseWindow()
{
    if (!CanClose())
        return;
    // A main window run without a modal loop ends with 0; the others end as cancelled.
    if (mainWindow_ && !runningModal_)
        EndDialog(0);
    else
        EndDialog(IDCANCEL);
}

void Dialog::SetupWindow() {}

bool Dialog::CanClose()
{
    return true;
}

void Dialog::Ok()
{
    if (CanClose())
        EndDialog(IDOK);
}

void Dialog::Cancel()
{
    // Does not ask CanClose, unlike Ok and CloseWindow, so a dialog can be left even when its
    // entries would keep it open.
    EndDialog(IDCANCEL);
}

void Dialog::OnCommand(int id, int code)
{
    // Goes from the most exact match to the least: id with code, then id alone, then the defaults
    // for IDOK and IDCANCEL. A handler takes the notification over entirely, so with a click on
    // IDOK mapped, Ok() runs only if that handler calls it.
    if (const auto found = notifyHandlers_.find({id, code}); found != notifyHandlers_.end()) {
        const Handler handler = found->second; // a copy: the handler may remap
        handler();
        return;
    }
    if (const auto found = childHandlers_.find(id); found != childHandlers_.end()) {
        const auto handler = found->second;
        handler(code);
        return;
    }
    if (code == BN_CLICKED && id == IDOK)
        Ok();
    else if (code == BN_CLICKED && id == IDCANCEL)
        Cancel();
}

void Dialog::OnMenuCommand(int id)
{
    if (const auto found = commandHandlers_.find(id); found != commandHandlers_.end()) {
        const Handler handler = found->second;
        handler();
        return;
    }
    // Reached only for unmapped items, so a handler mapped to CM_EXIT replaces the default close.
    DefCommandProc(id);
}

void Dialog::DefCommandProc(int id)
{
    if (id == CM_EXIT)
        CloseWindow();
}

void Dialog::OnTimer(int) {}

void Dialog::MapChildNotify(int id, int code, Handler handler)
{
    notifyHandlers_[{id, code}] = std::move(handler);
}

void Dialog::MapChild(int id, std::function<void(int)> handler)
{
    childHandlers_[id] = std::move(handler);
}

void Dialog::MapCommand(int id, Handler handler)
{
    commandHandlers_[id] = std::move(handler);
}

void Dialog::DispatchNotify(int id, int code)
{
    // Both conditions are needed to drop a notification: a dialog that is invalid for want of one
    // window class still passes on those of the controls it has.
    if (!valid_ && controls_.empty())
        return;
    OnCommand(id, code);
}

void Dialog::DispatchMenuCommand(int id)
{
    OnMenuCommand(id);
}

// ---- closing ----------------------------------------------------------------

void Dialog::closeEvent(QCloseEvent* event)
{
    if (ending_) {
        event->accept();
        return;
    }
    // The system's request to close is refused at first and put to the dialog: a main window goes
    // through CloseWindow and its CanClose, the rest get a click on IDCANCEL, which a mapped
    // handler may answer in its own way.
    event->ignore();
    if (mainWindow_ && !runningModal_)
        CloseWindow();
    else
        DispatchNotify(IDCANCEL, BN_CLICKED);
    // A close asked from inside this event is not carried out by Qt: end here.
    if (ending_ && !runningModal_)
        event->accept();
}

// ---- timers -----------------------------------------------------------------

bool Dialog::SetTimer(int timerId, int intervalMs)
{
    // An id holds one timer at most, so setting it again replaces the old one; that one is gone
    // even when the new timer fails to start.
    KillTimer(timerId);
    const int qtId = startTimer(std::max(0, intervalMs));
    if (qtId == 0)
        return false;
    timers_[timerId] = qtId;
    return true;
}

void Dialog::KillTimer(int timerId)
{
    if (const auto found = timers_.find(timerId); found != timers_.end()) {
        killTimer(found->second);
        timers_.erase(found);
    }
}

void Dialog::KillAllTimers()
{
    for (const auto& [id, qtId] : timers_)
        killTimer(qtId);
    timers_.clear();
}

void Dialog::timerEvent(QTimerEvent* event)
{
    for (const auto& [id, qtId] : timers_)
        if (qtId == event->timerId()) {
            OnTimer(id);
            // Leaves at once because OnTimer may set or kill timers, which changes the map this
            // loop walks.
            return;
        }
    QDialog::timerEvent(event);
}

// ---- controls -------------------------------------------------------------

QWidget* Dialog::Control(int id) const
{
    // Where several controls share an id, the first in template order is found.
    for (QWidget* control : controls_)
        if (ControlId(control) == id)
            return control;
    return nullptr;
}

std::string Dialog::GetDlgItemText(int id) const
{
    QWidget* control = Control(id);
    // A DialogControl answers for its own text; the Qt classes below serve widgets that are not
    // one.
    if (const DialogControl* known = AsDialogControl(control))
        return known->GetWindowText();
    if (const auto* edit = dynamic_cast<const QLineEdit*>(control))
        return edit->text().toStdString();
    if (const auto* button = dynamic_cast<const QAbstractButton*>(control))
        return button->text().toStdString();
    return std::string();
}

void Dialog::SetDlgItemText(int id, const std::string& text)
{
    QWidget* control = Control(id);
    if (DialogControl* known = AsDialogControl(control))
        known->SetWindowText(text);
    else if (auto* edit = dynamic_cast<QLineEdit*>(control))
        edit->setText(Q(text));
    else if (auto* button = dynamic_cast<QAbstractButton*>(control))
        button->setText(Q(text));
}

int Dialog::IsDlgButtonChecked(int id) const
{
    QWidget* control = Control(id);
    // Tested before QAbstractButton, which a check box also is, because isChecked() knows two
    // states and not the third, indeterminate one.
    if (const auto* box = dynamic_cast<const QCheckBox*>(control)) {
        switch (box->checkState()) {
        case Qt::Checked: return BST_CHECKED;
        case Qt::PartiallyChecked: return BST_INDETERMINATE;
        default: return BST_UNCHECKED;
        }
    }
    if (const auto* button = dynamic_cast<const QAbstractButton*>(control))
        return button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    return BST_UNCHECKED;
}

void Dialog::CheckDlgButton(int id, int state)
{
    QWidget* control = Control(id);
    if (auto* box = dynamic_cast<QCheckBox*>(control)) {
        box->setCheckState(state == BST_CHECKED         ? Qt::Checked
                           : state == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                        : Qt::Unchecked);
        return;
    }
    auto* button = dynamic_cast<QAbstractButton*>(control);
    if (!button || !button->isCheckable())
        return;
    // Exclusivity is put back only where it was on, so a group that allowed several checked
    // buttons still does.
    QButtonGroup* group = button->group();
    const bool exclusive = group && group->exclusive();
    if (exclusive)
        group->setExclusive(false); // allows unchecking the checked one
    button->setChecked(state != BST_UNCHECKED);
    if (exclusive)
        group->setExclusive(true);
}

void Dialog::CheckRadioButton(int firstId, int lastId, int checkId)
{
    // Goes by the range of ids and not by button groups: with 101 to 103 and checkId 102, 101 and
    // 103 are unchecked and 102 is checked. A checkId outside the range clears the checkable
    // buttons in it.
    for (QWidget* control : controls_) {
        const int id = ControlId(control);
        if (id >= firstId && id <= lastId)
            CheckDlgButton(id, id == checkId ? BST_CHECKED : BST_UNCHECKED);
    }
}

void Dialog::EnableControl(int id, bool enabled)
{
    if (QWidget* control = Control(id))
        control->setEnabled(enabled);
}

bool Dialog::SetFocusTo(int id)
{
    QWidget* control = Control(id);
    // A disabled widget cannot take the focus, so the caller is told that nothing happened.
    if (!control || !control->isEnabled())
        return false;
    control->setFocus(Qt::OtherFocusReason);
    return true;
}

// ---- DialogWindow -----------------------------------------------------------

DialogWindow::DialogWindow(QWidget* parent, const ResourceId& templateName)
    : Dialog(parent, templateName, AsMainWindow{})
{
}

DialogWindow::DialogWindow(QWidget* parent, const DialogTemplate& dialogTemplate)
    : Dialog(parent, dialogTemplate, AsMainWindow{})
{
}

void SetDialogOpeningHook(DialogOpeningHook hook)
{
    // Replaces the earlier hook; nullptr turns it off, since Execute tests it before calling.
    OpeningHook() = hook;
}

// Takes ownership: the dialog must come from new and is gone on return, so anything wanted from it
// besides the result has to be stored elsewhere before it ends.
int ExecDialog(Dialog* dialog)
{
    if (!dialog)
        return IDCANCEL;
    const int result = dialog->Execute();
    delete dialog;
    return result;
}

void MessageBeep()
{
    QApplication::beep();
}

} // namespace ui
