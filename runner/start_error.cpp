#include "runner/start_error.h"

#include "platform/core/association.h"
#include "platform/core/program_kind.h"
#include "platform/qt/messagebox.h"
#include "runner/messages.h"

namespace runner {

namespace {

void ShowInErrorBox(const std::string& text)
{
    platform::MessageBox(text, kErrorCaption, platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

} // namespace

void ShowStartError(const std::string& lead, unsigned code)
{
    ShowInErrorBox(StartErrorText(lead, code));
}

std::string ProgramStartErrorText(const std::string& program, unsigned code)
{
    if (code == platform::SE_ERR_NOASSOC) {
        const platform::ProgramKind kind = platform::ProgramKindOfFile(program);
        if (kind != platform::ProgramKind::Native)
            return NoEmulatorText(program, kind);
    }
    return StartErrorText(kProgramStartLead + program, code);
}

void ShowProgramStartError(const std::string& program, unsigned code)
{
    ShowInErrorBox(ProgramStartErrorText(program, code));
}

} // namespace runner
