/*
 * Shows a share done and registers its class during static initialization, before any dialog can
 * ask for it by name.
 */
#include "ui/progress_control.h"

#include <algorithm>

namespace ui {

ProgressBarControl::ProgressBarControl(const ControlCreateInfo& info) : QProgressBar(info.parent)
{
    setFocusPolicy(Qt::NoFocus);
    setRange(0, 100);
    setValue(0);
    setTextVisible(true);
}

void ProgressBarControl::SetPercent(int percent)
{
    // Qt shows an empty range as a busy bar; Percent() reads maximum 0 as -1.
    if (percent < 0) {
        setRange(0, 0);
        return;
    }
    setRange(0, 100);
    setValue(std::min(percent, 100));
}

namespace {

const bool kRegistered = RegisterWindowClass(
    kProgressBarClass, [](const ControlCreateInfo& info) -> QWidget* { return new ProgressBarControl(info); });

} // namespace

} // namespace ui
