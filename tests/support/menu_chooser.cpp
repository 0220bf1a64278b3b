// Preloaded into a Qt program by a test (LD_PRELOAD), it acts as its user:
// once a window with a menu bar shows, it writes the window's title, the
// program's working folder and its menus to $SK_MENU_REPORT (a line for
// each menu, its entries indented below it), then chooses the entry
// $SK_MENU_ENTRY from them.
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <fstream>

namespace {

QAction* Report(QWidget& window, QMenuBar& bar, const QString& wanted)
{
    std::ofstream out(std::getenv("SK_MENU_REPORT"), std::ios::trunc);
    out << window.windowTitle().toStdString() << "\n" << QDir::currentPath().toStdString() << "\n";
    QAction* chosen = nullptr;
    for (QAction* menu : bar.actions()) {
        out << menu->text().toStdString() << "\n";
        if (!menu->menu())
            continue;
        for (QAction* entry : menu->menu()->actions()) {
            out << "  " << entry->text().toStdString() << "\n";
            if (entry->text() == wanted)
                chosen = entry;
        }
    }
    return chosen;
}

void WatchForTheMenu()
{
    if (!std::getenv("SK_MENU_REPORT") || !std::getenv("SK_MENU_ENTRY"))
        return;
    auto* poll = new QTimer(QCoreApplication::instance());
    QObject::connect(poll, &QTimer::timeout, [poll] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            QMenuBar* bar = window->isVisible() ? window->findChild<QMenuBar*>() : nullptr;
            if (!bar)
                continue;
            poll->stop();
            if (QAction* entry = Report(*window, *bar, QString::fromUtf8(std::getenv("SK_MENU_ENTRY"))))
                entry->trigger();
            return;
        }
    });
    poll->start(10);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(WatchForTheMenu)
