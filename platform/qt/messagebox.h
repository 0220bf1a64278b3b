#pragma once
// The platform's own message box and the fatal I/O error report.
#include "platform/core/dialog_results.h"

#include <functional>
#include <string>

namespace platform {

enum : unsigned {
    MB_OK = 0x0000,
    MB_OKCANCEL = 0x0001,
    MB_ABORTRETRYIGNORE = 0x0002,
    MB_YESNOCANCEL = 0x0003,
    MB_YESNO = 0x0004,
    MB_RETRYCANCEL = 0x0005,
    MB_TYPEMASK = 0x000F,
    MB_ICONHAND = 0x0010,
    MB_ICONSTOP = 0x0010,
    MB_ICONQUESTION = 0x0020,
    MB_ICONEXCLAMATION = 0x0030,
    MB_ICONASTERISK = 0x0040,
    MB_ICONINFORMATION = 0x0040,
    MB_ICONMASK = 0x00F0,
    MB_DEFBUTTON1 = 0x0000,
    MB_DEFBUTTON2 = 0x0100,
    MB_DEFBUTTON3 = 0x0200,
    MB_DEFMASK = 0x0F00,
    MB_APPLMODAL = 0x0000,
    MB_SYSTEMMODAL = 0x1000,
    MB_TASKMODAL = 0x2000,
};


// Shows text with caption and the buttons and icon of type; returns the
// identifier of the button pressed (Esc and Close give IDCANCEL where the box
// has Cancel, else IDNO or IDOK as the box allows).
int MessageBox(const std::string& text, const std::string& caption, unsigned type);

// Answers message boxes in place of a user: called with what would be shown,
// returns the button identifier. An empty hook shows the real box again.
using MessageBoxHook = std::function<int(const std::string& text, const std::string& caption, unsigned type)>;
void SetMessageBoxHook(MessageBoxHook hook);

// "Runtime error NNN at SSSS:OOOO." in a stop box, then exit with code.
[[noreturn]] void FatalIoError(int code, unsigned segment = 0, unsigned offset = 0);
std::string FatalIoErrorText(int code, unsigned segment, unsigned offset);

} // namespace platform
