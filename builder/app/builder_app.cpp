/*
 * Names the application and registers the dialog templates, then shows the main window and stays
 * in Qt's event loop until that ends.
 */
#include "builder/app/builder_app.h"

#include "builder/resources/templates.h"
#include "builder/app/archiver_window.h"
#include "builder/shell/state.h"

#include <QApplication>

namespace builder {

TBuilderApp::TBuilderApp(std::string name) : name_(std::move(name))
{
    QApplication::setApplicationName(QString::fromStdString(name_));
    resources::RegisterTemplates();
}

TArchiverWindow* TBuilderApp::InitMainWindow()
{
    return new TArchiverWindow(nullptr);
}

int TBuilderApp::Run()
{
    TArchiverWindow* window = InitMainWindow();
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Closing deletes the window, so the handle in State() is nulled with it and does not outlive
    // the object.
    QObject::connect(window, &QObject::destroyed, [] { State().MainWindowHandle = nullptr; });
    window->Show();
    QApplication::exec();
    return 0;
}

} // namespace builder
