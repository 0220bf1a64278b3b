#pragma once
// The 30 dialog templates of the message box, numbered 10 to 55.
#include "ui/templates.h"

#include <optional>

namespace guzikbox {

inline constexpr int kMessageTextId = 34;

// Template number 10 * (icon group + 1) + button group; nothing for a number
// that names no template.
std::optional<ui::DialogTemplate> MessageBoxTemplate(int number);

} // namespace guzikbox
