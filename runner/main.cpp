// odwijacz: runs a program from its archive set.
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runner/runner_main.h"
#include "platform/qt/look.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    platform::ApplyLook(app);
    std::vector<std::string> args(argv, argv + argc);
    const int code = runner::RunnerMain(args);
    // All the run keeps is written and closed by now: the system ends the
    // process faster than Qt's teardown would.
    std::fflush(nullptr);
    std::_Exit(code);
}
