#pragma once
// The application object: makes the main window and runs until it is gone.
#include <string>

namespace builder {

class TArchiverWindow;

class TBuilderApp {
public:
    explicit TBuilderApp(std::string name);
    virtual ~TBuilderApp() = default;

    const std::string& Name() const { return name_; }
    // The main window on dialog resource 100, without parent.
    virtual TArchiverWindow* InitMainWindow();
    // Shows the main window and runs the message loop until it has closed; 0.
    int Run();

private:
    std::string name_;
};

} // namespace builder
