// odwijacz: runs a program from its archive set.
#include <QApplication>

#include <string>
#include <vector>

#include "runner/runner_main.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::vector<std::string> args(argv, argv + argc);
    return runner::RunnerMain(args);
}
