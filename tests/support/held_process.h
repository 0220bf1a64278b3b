#pragma once
// A process that a test holds running: it waits on its standard input,
// which the test keeps open, and is ended by its id with the object.
#include <string>
#include <vector>

#include <sys/types.h>

namespace sktest {

class HeldProcess {
public:
    // Starts program (argv[0] is program itself) with args in dir, output to
    // /dev/null, with this process's environment and `env` ("NAME=value") on top.
    HeldProcess(const std::string& program, const std::vector<std::string>& args, const std::string& dir,
                const std::vector<std::string>& env = {});
    ~HeldProcess();
    HeldProcess(const HeldProcess&) = delete;
    HeldProcess& operator=(const HeldProcess&) = delete;

    pid_t pid() const { return pid_; }
    // Whether it still runs, neither ended nor a zombie.
    bool Running() const;
    // Whether it runs the executable image `file` with its command line in place.
    bool RunsImage(const std::string& file) const;

private:
    pid_t pid_ = -1;
    int input_ = -1; // write end of its standard input
};

} // namespace sktest
