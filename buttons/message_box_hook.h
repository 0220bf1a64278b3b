#pragma once
// The seam for tests, outside the library's public header: while a hook is
// set, MESSAGEBOX shows nothing and returns what the hook answers for the
// text, caption and type of a box it would show (types that name no box still
// give -1 without calling it). An empty hook shows the real box again.
#include "buttons/guzikbox.h"

#include <functional>
#include <string>

namespace guzikbox {

using MessageBoxHook = std::function<int(const std::string& text, const std::string& caption, unsigned type)>;
GUZIKBOX_EXPORT void SetMessageBoxHook(MessageBoxHook hook);

} // namespace guzikbox
