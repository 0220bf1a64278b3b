/*
 * Finds the window that takes a control's commands by climbing the Qt parents and testing each
 * with dynamic_cast.
 */
#include "ui/command_target.h"

#include <QWidget>

namespace ui {

CommandTarget::~CommandTarget() = default;

CommandTarget* FindCommandTarget(const QWidget* widget)
{
    for (QWidget* w = const_cast<QWidget*>(widget); w; w = w->parentWidget())
        if (auto* target = dynamic_cast<CommandTarget*>(w))
            return target;
    return nullptr;
}

} // namespace ui
