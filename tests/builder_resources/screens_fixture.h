#pragma once
// Every dialog template of the builder, the library's style dialog and all
// 30 of the message box, built and shown (modeless) as the user sees them.
#include "ui/dialog.h"

#include <memory>
#include <string>
#include <vector>

namespace sktest {

struct Screen {
    std::string name; // the template's name, or "box <type>"
    std::unique_ptr<ui::Dialog> dialog;
};

// The builder's templates by name ("100" is the main window).
std::vector<std::string> BuilderTemplates();
std::vector<Screen> EveryScreen();

} // namespace sktest
