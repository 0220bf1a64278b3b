#pragma once
// The progress bar that dialog templates name "msctls_progress32": a bar
// from 0 to 100 % that shows the share done, or moves to and fro while no
// share is known.
#include "ui/window_class.h"

#include <QProgressBar>

namespace ui {

inline constexpr const char* kProgressBarClass = "msctls_progress32";

class ProgressBarControl : public QProgressBar, public DialogControl {
public:
    explicit ProgressBarControl(const ControlCreateInfo& info);
    unsigned GetDlgCode() const override { return DLGC_STATIC; }
    // 0 to 100; -1: not known.
    void SetPercent(int percent);
    int Percent() const { return maximum() == 0 ? -1 : value(); }
};

} // namespace ui
