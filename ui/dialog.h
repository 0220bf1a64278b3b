#pragma once
// Dialog objects built on a dialog template, and the dialog window used as a
// main window.
//
// A dialog object is made on a template found by name or number (or given
// directly); its controls exist as soon as the object is made, so that
// members bound to control ids can be created in a derived constructor. A run
// calls SetupWindow once, then shows the dialog:
//
//   class TAskDialog : public ui::Dialog {
//   public:
//       explicit TAskDialog(QWidget* parent) : Dialog(parent, "PYTANIE"), names_(this, 101) {
//           MapChildNotify(101, ui::LBN_DBLCLK, [this] { Ok(); });
//       }
//       void SetupWindow() override { Dialog::SetupWindow(); names_.AddString("alfa"); }
//   private:
//       ui::ListBox names_;
//   };
//   int result = ui::ExecDialog(new TAskDialog(mainWindow));  // 1 or 2, object freed
//
// Commands and notifications. A control's notification arrives as
// OnCommand(id, code); the default OnCommand looks in the message map: first a
// handler for (id, code) (MapChildNotify), then one for id with any code
// (MapChild); without one, BN_CLICKED of IDOK runs Ok() and BN_CLICKED of
// IDCANCEL runs Cancel(). The dialog manager sends the same commands: Enter
// gives BN_CLICKED of the focused push button, else of the default push button
// (DEFPUSHBUTTON style, or the button made default), else of IDOK; Esc and the
// window's Close give BN_CLICKED of IDCANCEL. So Ok() ends with 1 when
// CanClose() agrees, Cancel() with 2, and a dialog that must not end early
// overrides OnCommand (or maps IDCANCEL) and leaves it out.
// Mnemonics: Alt and the letter after "&" in a control's window text (or the
// letter alone when the focused control does not take it) clicks that button;
// on a label it moves the focus to the next control that takes the focus.
// A menu item arrives as OnMenuCommand(id): a handler mapped by MapCommand,
// else DefCommandProc(id), whose base closes the window for CM_EXIT.
#include "ui/command_target.h"
#include "ui/dialog_units.h"
#include "ui/menu.h"
#include "ui/templates.h"
#include "ui/window_class.h"

#include <QDialog>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QMenuBar;

namespace ui {

class Dialog : public QDialog, public CommandTarget {
public:
    // The template is looked up in the registry of ui/templates.h. When it is
    // missing, or names a class that is not registered, IsValid() is false
    // and a run ends at once with IDCANCEL.
    Dialog(QWidget* parent, const ResourceId& templateName);
    Dialog(QWidget* parent, const DialogTemplate& dialogTemplate);
    ~Dialog() override;

    bool IsValid() const { return valid_; }
    const std::string& ErrorText() const { return error_; }
    const DialogTemplate& Template() const { return template_; }

    // ---- running ----
    // Modal run: SetupWindow (once), show, wait until EndDialog; returns the
    // result. A dialog ended during SetupWindow is never shown.
    int Execute();
    // Modeless: SetupWindow (once), then show.
    void ShowModeless();
    // Ends the dialog with a result (a modeless one closes).
    void EndDialog(int result);
    bool HasEnded() const { return ended_; }
    int Result() const { return result_; }
    bool IsRunningModal() const { return runningModal_; }
    // The close command: CanClose, then end (modal: with IDCANCEL).
    virtual void CloseWindow();

    // ---- overridable operations ----
    // Runs once before the dialog is first shown; the controls exist.
    virtual void SetupWindow();
    // Asked before the dialog ends through Ok() or CloseWindow().
    virtual bool CanClose();
    virtual void OnCommand(int id, int code);
    virtual void OnMenuCommand(int id);
    virtual void DefCommandProc(int id);
    virtual void OnTimer(int timerId);
    // Ok: CanClose, then EndDialog(IDOK). Cancel: EndDialog(IDCANCEL).
    virtual void Ok();
    virtual void Cancel();

    // ---- message map ----
    using Handler = std::function<void()>;
    void MapChildNotify(int id, int code, Handler handler);
    void MapChild(int id, std::function<void(int code)> handler);
    void MapCommand(int id, Handler handler);

    // Entry points of controls and menus (see ui::NotifyParent).
    void DispatchNotify(int id, int code) override;
    void DispatchMenuCommand(int id) override;

    // ---- controls by id ----
    QWidget* Control(int id) const; // the first control with the id; nullptr if none
    template <class T>
    T* ControlAs(int id) const
    {
        return dynamic_cast<T*>(Control(id));
    }
    const std::vector<QWidget*>& Controls() const { return controls_; } // template order
    QWidget* ClientArea() const { return client_; }

    std::string GetDlgItemText(int id) const;
    void SetDlgItemText(int id, const std::string& text);
    int IsDlgButtonChecked(int id) const; // BST_*
    void CheckDlgButton(int id, int state);
    void CheckRadioButton(int firstId, int lastId, int checkId);
    void EnableControl(int id, bool enabled);
    // A static text that needs more lines than its control holds makes the
    // dialog taller: the text and the controls around its foot (its frames)
    // grow, those below it move down, as far as the screen allows.
    void GrowToShowText(int textId);
    bool SetFocusTo(int id);
    int FocusedControlId() const; // -1 when no control has it
    int DefaultButtonId() const;  // what Enter presses without a focused button
    void SetDefaultButton(int id);

    // ---- menu, timers, units ----
    Menu* GetMenu() { return menu_.get(); } // nullptr without a menu
    QMenuBar* MenuBarWidget() const { return menuBar_; }
    // Ticks arrive as OnTimer(timerId) every intervalMs until KillTimer or
    // until the dialog ends. Setting an id again restarts it.
    bool SetTimer(int timerId, int intervalMs);
    void KillTimer(int timerId);
    bool HasTimer(int timerId) const { return timers_.count(timerId) != 0; }
    const DialogBaseUnits& BaseUnits() const { return units_; }
    QRect MapDialogRect(int x, int y, int cx, int cy) const;

protected:
    // For the dialog window used as main window: modeless, Esc does nothing,
    // Close asks CanClose and closes.
    struct AsMainWindow {};
    Dialog(QWidget* parent, const ResourceId& templateName, AsMainWindow);
    Dialog(QWidget* parent, const DialogTemplate& dialogTemplate, AsMainWindow);
    bool IsMainWindow() const { return mainWindow_; }

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void Build(QWidget* parent);
    void BuildFromRegistry(QWidget* parent, const ResourceId& templateName);
    // The controls of the template; returns where the template put each.
    std::vector<QRect> BuildControls();
    void HoldControls(const std::vector<QRect>& templateRects);
    void SpaceOutButtons(std::vector<QWidget*> grown);
    void GrowToHold(const std::vector<QWidget*>& grown);
    void StackControls();
    void GroupRadioButtons();
    void PlaceWindow(QWidget* parent);
    void RunSetupOnce();
    void KillAllTimers();
    // The dialog manager (dialog_manager.cpp).
    void ChooseInitialFocus();
    void OnFocusChanged(QWidget* now);
    int FocusedPushButtonId() const;
    bool HandleMnemonic(QKeyEvent* event);

    DialogTemplate template_;
    bool valid_ = false;
    std::string error_;
    DialogBaseUnits units_;
    QWidget* client_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    std::unique_ptr<Menu> menu_;
    std::vector<QWidget*> controls_;

    std::map<std::pair<int, int>, Handler> notifyHandlers_;
    std::map<int, std::function<void(int)>> childHandlers_;
    std::map<int, Handler> commandHandlers_;
    std::map<int, int> timers_; // our id -> Qt timer id
    QMetaObject::Connection focusConnection_;

    bool setupDone_ = false;
    bool ended_ = false;
    bool ending_ = false;
    bool runningModal_ = false;
    bool mainWindow_ = false;
    int result_ = 0;
    int defaultId_ = 0;
};

// The dialog window used as a main window ("dialog window" of the framework):
// a modeless window made from a dialog template, usually with a menu. Show()
// runs SetupWindow once and shows it; CM_EXIT, Alt+F4 and the Close button ask
// CanClose and close it.
class DialogWindow : public Dialog {
public:
    DialogWindow(QWidget* parent, const ResourceId& templateName);
    DialogWindow(QWidget* parent, const DialogTemplate& dialogTemplate);
    void Show() { ShowModeless(); }
};

// Runs a dialog object modally and frees it; returns its result (IDCANCEL for
// a dialog that could not be built).
int ExecDialog(Dialog* dialog);

// The seam for tests: called by every modal run after SetupWindow, just
// before the dialog is shown; the hook may end the dialog, which then is
// never shown. Null (the default) calls nothing.
using DialogOpeningHook = void (*)(Dialog& dialog);
void SetDialogOpeningHook(DialogOpeningHook hook);

// The platform's default beep.
void MessageBeep();

} // namespace ui
