// sakwator: the builder.
#include "builder/app/builder_app.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    builder::TBuilderApp app("Sakwator");
    return app.Run();
}
