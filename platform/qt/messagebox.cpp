/*
 * Shows a modal message box described by a word of flags and returns the id of the button chosen.
 * MessageBox splits the flags by mask: ButtonsOf gives the buttons, IconOf the picture, and a
 * further field the default button. A hook, when set, answers instead, before a widget is made.
 * FatalIoError shows its text through the same MessageBox, so the hook sees it too, and then ends
 * the program.
 */
#include "platform/qt/messagebox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

MessageBoxHook& Hook()
{
    static MessageBoxHook hook;
    return hook;
}

struct ButtonSpec {
    const char* text;
    QMessageBox::ButtonRole role;
    int id;
};

// The order counts: the default button is picked by its index here, and the last entry answers for
// a closed box without a cancel button. An unknown type gets a single OK.
std::vector<ButtonSpec> ButtonsOf(unsigned type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{"OK", QMessageBox::AcceptRole, IDOK}, {"Anuluj", QMessageBox::RejectRole, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{"&Przerwij", QMessageBox::RejectRole, IDABORT},
                {"P&onów", QMessageBox::AcceptRole, IDRETRY},
                {"&Ignoruj", QMessageBox::AcceptRole, IDIGNORE}};
    case MB_YESNOCANCEL:
        return {{"&Tak", QMessageBox::YesRole, IDYES},
                {"&Nie", QMessageBox::NoRole, IDNO},
                {"Anuluj", QMessageBox::RejectRole, IDCANCEL}};
    case MB_YESNO: return {{"&Tak", QMessageBox::YesRole, IDYES}, {"&Nie", QMessageBox::NoRole, IDNO}};
    case MB_RETRYCANCEL:
        return {{"P&onów", QMessageBox::AcceptRole, IDRETRY}, {"Anuluj", QMessageBox::RejectRole, IDCANCEL}};
    default: return {{"OK", QMessageBox::AcceptRole, IDOK}};
    }
}

QMessageBox::Icon IconOf(unsigned type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONSTOP: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

} // namespace

void SetMessageBoxHook(MessageBoxHook hook)
{
    Hook() = std::move(hook);
}

int MessageBox(const std::string& text, const std::string& caption, unsigned type)
{
    if (Hook())
        return Hook()(text, caption, type);

    QMessageBox box(IconOf(type), QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    if (type & (MB_SYSTEMMODAL | MB_TASKMODAL))
        box.setWindowModality(Qt::ApplicationModal);
    const std::vector<ButtonSpec> specs = ButtonsOf(type);
    std::vector<QPushButton*> buttons;
    for (const ButtonSpec& spec : specs)
        buttons.push_back(box.addButton(QString::fromUtf8(spec.text), spec.role));
    // The field shifted down is an index from 0: 0x100 gives 1, the second button. An index past
    // the end, such as 2 in a two-button box, falls back to the first.
    const std::size_t def = ((type & MB_DEFMASK) >> 8) < specs.size() ? (type & MB_DEFMASK) >> 8 : 0;
    box.setDefaultButton(buttons[def]);
    // Esc is tied to the cancel button or to a lone button. For the other sets Qt chooses by role,
    // so Yes/No gives No.
    for (std::size_t i = 0; i < specs.size(); ++i)
        if (specs[i].id == IDCANCEL || specs.size() == 1)
            box.setEscapeButton(buttons[i]);
    box.exec();
    // The box owns its buttons, so the comparison must be made while it still exists.
    for (std::size_t i = 0; i < specs.size(); ++i)
        if (box.clickedButton() == buttons[i])
            return specs[i].id;
    // Closed without a button: what Esc would give.
    for (const ButtonSpec& spec : specs)
        if (spec.id == IDCANCEL)
            return IDCANCEL;
    // For Yes/No this is IDNO, for a lone OK it is IDOK.
    return specs.back().id;
}

std::string FatalIoErrorText(int code, unsigned segment, unsigned offset)
{
    char text[64];
    // The remainder and the masks keep the fields short enough for the buffer: code 1005, segment
    // 0x12 and offset 0x11234 give "Runtime error 005 at 0012:1234."
    std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.", code % 1000, segment & 0xFFFF,
                  offset & 0xFFFF);
    return text;
}

void FatalIoError(int code, unsigned segment, unsigned offset)
{
    MessageBox(FatalIoErrorText(code, segment, offset), "Błąd", MB_OK | MB_ICONSTOP | MB_TASKMODAL);
    // Does not return. The exit code is the full one, not the three digits shown, and static
    // objects are destroyed but the callers' locals are not.
    std::exit(code);
}

} // namespace platform
