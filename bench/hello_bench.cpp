// A Qt hello-world that ends as soon as its window has been drawn: the
// floor for the builder's start-up.
#include <QApplication>
#include <QEvent>
#include <QLabel>

namespace {

// Notes that the label has been painted.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget& widget, bool& painted) : painted_(painted) { widget.installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        painted_ = painted_ || event->type() == QEvent::Paint;
        return false;
    }

private:
    bool& painted_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel hello("Witaj, świecie");
    // Drawn as the builder's window is: by the pending events, else on purpose.
    bool painted = false;
    PaintWatch watch(hello, painted);
    hello.show();
    QApplication::processEvents();
    if (!painted)
        hello.repaint();
    return 0;
}
