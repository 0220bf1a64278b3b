// Times the builder's window: its start-up, the listing of the current
// directory and the "move all" buttons. Prints milliseconds on stdout.
//
//   bench_builder startup    start as sakwator does, end once the window is drawn
//   bench_builder list       the main window on the current directory, until drawn
//   bench_builder moveall    button 306, then 307, each until the lists are drawn
#include "builder/app/archiver_window.h"
#include "builder/app/builder_app.h"
#include "bench/paint_watch.h"
#include "platform/qt/look.h"
#include "ui/control_objects.h"
#include "ui/standard_controls.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

using bench::Draw;

int Count(builder::TArchiverWindow& window, int id)
{
    return ui::ListBox(&window, id).GetCount();
}

} // namespace

int main(int argc, char** argv)
{
    const char* mode = argc > 1 ? argv[1] : "";
    QElapsedTimer clock;
    clock.start();
    QApplication qapp(argc, argv);
    platform::ApplyLook(qapp);
    if (std::strcmp(mode, "startup") == 0) {
        builder::TBuilderApp app("Sakwator");
        std::unique_ptr<builder::TArchiverWindow> window(app.InitMainWindow());
        window->Show();
        Draw(*window);
        std::printf("%lld\n", static_cast<long long>(clock.elapsed()));
        return 0;
    }
    builder::TBuilderApp app("Sakwator");
    if (std::strcmp(mode, "list") == 0) {
        clock.restart();
        auto window = std::make_unique<builder::TArchiverWindow>(nullptr);
        window->Show();
        Draw(*window);
        std::printf("%lld %d\n", static_cast<long long>(clock.elapsed()), Count(*window, builder::ID_NON_UPDATED_LIST));
        return 0;
    }
    if (std::strcmp(mode, "moveall") == 0) {
        auto window = std::make_unique<builder::TArchiverWindow>(nullptr);
        window->Show();
        Draw(*window);
        const int all = Count(*window, builder::ID_NON_UPDATED_LIST);
        clock.restart();
        window->DispatchNotify(builder::ID_MOVE_ALL_RIGHT, ui::BN_CLICKED);
        Draw(*window);
        const long long right = clock.restart();
        const bool moved = Count(*window, builder::ID_UPDATED_LIST) == all && Count(*window, builder::ID_NON_UPDATED_LIST) == 0;
        window->DispatchNotify(builder::ID_MOVE_ALL_LEFT, ui::BN_CLICKED);
        Draw(*window);
        const long long left = clock.elapsed();
        const bool back = Count(*window, builder::ID_NON_UPDATED_LIST) == all;
        if (!moved || !back) {
            std::fprintf(stderr, "bench_builder: the entries did not all move\n");
            return 1;
        }
        std::printf("%lld %lld %d\n", right, left, all);
        return 0;
    }
    std::fprintf(stderr, "usage: bench_builder startup|list|moveall\n");
    return 2;
}
