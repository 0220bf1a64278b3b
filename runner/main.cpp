// odwijacz: runs a program from its archive set.
#include <QApplication>

#include <string>
#include <vector>

#include "runner/runner_main.h"
#include "platform/qt/look.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    platform::ApplyLook(app);
    std::vector<std::string> args(argv, argv + argc);
    return runner::RunnerMain(args);
}
