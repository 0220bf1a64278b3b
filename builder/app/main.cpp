// sakwator: the builder. Started with a file or a folder (the desktop opens
// set files so), it works in that file's folder, or in that folder.
#include "builder/app/builder_app.h"
#include "builder/app/start_folder.h"
#include "platform/qt/look.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    platform::ApplyLook(qapp);
    builder::TBuilderApp app("Sakwator");
    if (argc > 1)
        builder::EnterStartFolder(argv[1]);
    return app.Run();
}
