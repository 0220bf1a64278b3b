#pragma once
// The help document beside the program, opened with the desktop's opener.
#include <functional>
#include <string>

namespace platform {

enum HelpCommand : unsigned {
    HELP_CONTEXT = 0x0001, // the topic numbered data
    HELP_QUIT = 0x0002,    // nothing to close here
    HELP_INDEX = 0x0003,   // the document's start
};

// The document `file` in the folder of the running program (a build tree),
// else in ../share/sakwator beside that folder (an installation); the first
// when neither holds it.
std::string HelpFilePath(const std::string& file);

// Opens the document at its index or at topic `data` (as the fragment
// "#<data>"). A missing document, or one the desktop cannot open, is reported
// in a message box; false then.
bool WinHelp(const std::string& file, unsigned command, unsigned long data = 0);

// The URL that the desktop's opener is given for url. Openers drop the
// fragment of a file URL (xdg-open does), so a file URL with a topic number
// becomes a page in the user's cache folder that moves on to it; any other
// URL, and one whose page cannot be written, stays as it is.
std::string DesktopUrl(const std::string& url);

// Opens a URL in place of the desktop, for tests; an empty one restores it.
using HelpOpener = std::function<bool(const std::string& url)>;
void SetHelpOpener(HelpOpener opener);

} // namespace platform
