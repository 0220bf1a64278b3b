#pragma once
// How the proof's tests run an unpacker: started as the programs' waits
// start it, waited for up to 30 s.
#include "platform/core/process.h"
#include "set/packer_run.h"

#include <chrono>
#include <string>
#include <thread>

namespace sktest {

inline set::PackerRun RunUnpackerOnce(const std::string& program, const std::string& params, const std::string& dir)
{
    set::PackerRun run;
    const platform::Instance h = platform::ShellExecute(program, params, dir, platform::SW_HIDE);
    if (h < 32) {
        run.startError = h;
        return run;
    }
    run.started = true;
    for (int waited = 0; waited < 30000 && !platform::ExitStatus(h); waited += 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    run.exitStatus = platform::ExitStatus(h);
    return run;
}

} // namespace sktest
