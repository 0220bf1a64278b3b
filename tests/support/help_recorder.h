#pragma once
// The help opener answered in place of the desktop: a recorder keeps the
// URLs that help would open, for as long as it lives, so that a failed
// assertion cannot leave the desktop's opener replaced.
#include "platform/qt/help.h"

#include <string>
#include <vector>

namespace sktest {

class HelpRecorder {
public:
    HelpRecorder()
    {
        platform::SetHelpOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    ~HelpRecorder() { platform::SetHelpOpener({}); }
    HelpRecorder(const HelpRecorder&) = delete;
    HelpRecorder& operator=(const HelpRecorder&) = delete;

    // The URLs opened, in order.
    std::vector<std::string> opened;
};

} // namespace sktest
