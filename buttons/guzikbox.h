#pragma once
// libguzikbox: the bitmap push button "Guzikbox" (registered as a window
// class when the library is loaded) and the Polish message box.
#include "buttons/guzikbox_export.h"

// Shows text with caption in a modal box of the library and returns the id of
// the button pressed: IDOK 1, IDCANCEL 2, IDABORT 3, IDRETRY 4, IDIGNORE 5,
// IDYES 6, IDNO 7; IDCANCEL also for Esc and for closing the box. type takes
// the buttons from bits 0 to 2 (MB_OK ... MB_RETRYCANCEL), the icon from bits
// 4 to 6 (none, stop, question, exclamation, information) and the default
// button from bits 8 and 9; other bits are ignored. A type that names no box
// (icon 5 to 7, buttons 6 or 7) gives -1 and shows nothing. owner is the
// QWidget* of the window that the box belongs to, or null. The texts are
// UTF-8 and copied; null shows as empty.
#ifdef __cplusplus
extern "C" {
#endif
GUZIKBOX_EXPORT int MESSAGEBOX(void* owner, const char* text, const char* caption, unsigned type);
#ifdef __cplusplus
}
#endif
