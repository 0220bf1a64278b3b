#pragma once
// The look of the programs' windows beyond the dialog templates: menu
// separators and scroll-bar handles drawn so that they show on the grey
// ground, and Qt's own texts in Polish. Called once, after the application
// object is made.
class QApplication;

namespace platform {

void ApplyLook(QApplication& app);

} // namespace platform
