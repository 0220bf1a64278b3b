// Times the builder's window: its start-up, the listing of the current
// directory and the "move all" buttons. Prints milliseconds on stdout.
//
//   bench_builder startup [PNG]   start as sakwator does, end once the window is
//                            drawn; with PNG, also grab the window there
//   bench_builder list       the main window on the current directory, until drawn
//   bench_builder moveall    button 306, then 307, each until the lists are drawn
//   bench_builder move N     N entries of the left list, one at a time, to the
//                            right one (button 304) and back (305), each until
//                            drawn; prints the median move
#include "builder/app/archiver_window.h"
#include "builder/app/builder_app.h"
#include "bench/paint_watch.h"
#include "platform/qt/look.h"
#include "ui/control_objects.h"
#include "ui/standard_controls.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using bench::Draw;

int Count(builder::TArchiverWindow& window, int id)
{
    return ui::ListBox(&window, id).GetCount();
}

// Selects index in list id, draws, then presses button and times the move
// until drawn, in milliseconds: the pending paint events handled, the
// source list's rows drawn on purpose only when they did not draw them.
double TimedMove(builder::TArchiverWindow& window, int id, int index, int button)
{
    ui::ListBox source(&window, id);
    source.SetSelIndex(index);
    Draw(window);
    QElapsedTimer clock;
    clock.start();
    window.DispatchNotify(button, ui::BN_CLICKED);
    Draw(*source.Widget()->viewport());
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// Entries spread over the list, each moved right and back; the median move.
int MoveOneAtATime(int moves)
{
    auto window = std::make_unique<builder::TArchiverWindow>(nullptr);
    window->Show();
    Draw(*window);
    const int all = Count(*window, builder::ID_NON_UPDATED_LIST);
    if (all < 2 || moves < 1) {
        std::fprintf(stderr, "bench_builder: too few entries to move\n");
        return 1;
    }
    std::vector<double> times;
    for (int n = 0; n < moves; ++n) {
        const int index = static_cast<int>((static_cast<long long>(all - 1) * (2 * n + 1)) / (2 * moves));
        times.push_back(TimedMove(*window, builder::ID_NON_UPDATED_LIST, index, builder::ID_MOVE_RIGHT));
        if (Count(*window, builder::ID_UPDATED_LIST) != 1) {
            std::fprintf(stderr, "bench_builder: the entry did not move\n");
            return 1;
        }
        times.push_back(TimedMove(*window, builder::ID_UPDATED_LIST, 0, builder::ID_MOVE_LEFT));
        if (Count(*window, builder::ID_NON_UPDATED_LIST) != all) {
            std::fprintf(stderr, "bench_builder: the entry did not come back\n");
            return 1;
        }
    }
    std::sort(times.begin(), times.end());
    std::printf("%.3f %d\n", times[times.size() / 2], all);
    return 0;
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
        return argc > 2 && !window->grab().save(argv[2]) ? 1 : 0;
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
        const bool moved = Count(*window, builder::ID_UPDATED_LIST) == all &&
                           Count(*window, builder::ID_NON_UPDATED_LIST) == 0;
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
    if (std::strcmp(mode, "move") == 0)
        return MoveOneAtATime(argc > 2 ? std::atoi(argv[2]) : 10);
    std::fprintf(stderr, "usage: bench_builder startup [PNG]|list|moveall|move [N]\n");
    return 2;
}
