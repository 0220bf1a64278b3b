/*
 * Opens the help document through platform::WinHelp, at its index or at a numbered topic.
 */
#include "builder/shell/help.h"

#include "platform/qt/help.h"

namespace builder {

void ShowHelpIndex()
{
    platform::WinHelp(kHelpFile, platform::HELP_INDEX);
}

void ShowHelpTopic(unsigned long context)
{
    platform::WinHelp(kHelpFile, platform::HELP_CONTEXT, context);
}

} // namespace builder
