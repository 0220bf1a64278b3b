/*
 * Clamps a window's frame into the usable area of its screen and moves the window only if its
 * corner changes.
 */
#include "platform/qt/window_placement.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace platform {

void KeepOnScreen(QWidget& window)
{
    // Brings the layout's size up to date before the frame is measured.
    if (window.layout())
        window.layout()->activate();
    const QScreen* screen = QGuiApplication::screenAt(window.pos() + QPoint(1, 1));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = window.frameGeometry();
    QPoint at = frame.topLeft();
    // right() is the last column inside, hence + 1: columns 0 to 1023 and a frame 300 wide allow x
    // up to 724. With max outermost, a frame too wide starts at the left edge.
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - frame.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - frame.height())));
    if (at != frame.topLeft())
        window.move(at);
}

} // namespace platform
