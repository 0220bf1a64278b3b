#include "platform/qt/window_placement.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// A window placed partly off the screen comes in whole; one that fits stays;
// one larger than the screen keeps its top-left corner in view.
TEST(WindowPlacement, AWindowComesOnTheScreenWhole)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        QPoint at;
        QSize size;
        QPoint expected;
    };
    const Case cases[] = {
        {area.topLeft() + QPoint(10, 20), {100, 50}, area.topLeft() + QPoint(10, 20)},
        {area.bottomRight() - QPoint(50, 20), {100, 50}, area.bottomRight() + QPoint(1, 1) - QPoint(100, 50)},
        {area.topLeft() - QPoint(30, 40), {100, 50}, area.topLeft()},
        {area.topLeft() + QPoint(5, 5), area.size() + QSize(200, 200), area.topLeft()},
    };
    for (const Case& c : cases) {
        QWidget window;
        window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        window.setFixedSize(c.size);
        window.move(c.at);
        platform::KeepOnScreen(window);
        EXPECT_EQ(window.pos(), c.expected) << c.at.x() << "," << c.at.y();
    }
}

} // namespace
