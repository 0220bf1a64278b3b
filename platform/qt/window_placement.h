#pragma once
// Where a window may lie: a place given by a template or beside its owner
// can be partly off a small or scaled screen (200 % of 1024 x 768 leaves 384
// lines), where the window manager would not bring it back.
class QWidget;

namespace platform {

// Moves the window in, whole, as far as it fits on the screen it is on, its
// top-left corner kept in view. Call it before the window is shown and again
// after, when its frame is known.
void KeepOnScreen(QWidget& window);

} // namespace platform
