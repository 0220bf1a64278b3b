// sakwator: the builder.
#include "builder/app/builder_app.h"
#include "platform/look.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    platform::ApplyLook(qapp);
    builder::TBuilderApp app("Sakwator");
    return app.Run();
}
