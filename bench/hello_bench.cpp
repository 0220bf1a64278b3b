// A Qt hello-world that ends as soon as its window has been drawn: the
// floor for the builder's start-up.
#include "bench/paint_watch.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel hello("Witaj, świecie");
    hello.show();
    bench::Draw(hello);
    return 0;
}
