#pragma once
// The start-up drivers draw their window the same way: by the pending
// events, and on purpose only when those did not draw it.
#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <utility>

namespace bench {

// Tells whether a window has been painted since it was last asked.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget& window) { window.installEventFilter(this); }
    bool Painted() { return std::exchange(painted_, false); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        painted_ = painted_ || event->type() == QEvent::Paint;
        return false;
    }

private:
    bool painted_ = false;
};

// What the user sees: pending events handled, which draws the window once;
// drawn on purpose only when they did not.
inline void Draw(QWidget& window)
{
    PaintWatch watch(window);
    QApplication::processEvents();
    if (!watch.Painted())
        window.repaint();
}

} // namespace bench
