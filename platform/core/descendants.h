#pragma once
// The descendants of the programs a process starts: a program that forks
// and exits leaves its children to this process, which then knows when the
// last of them has ended.
#include <vector>

namespace platform {

// Makes this process the subreaper of everything it starts: orphans among
// its descendants become its children instead of init's. False when the
// system refuses.
bool BecomeSubreaper();

// The children that this process gains from now on: the programs it
// starts and, once it is their subreaper, the orphans among their
// descendants. Children that run already (started by others in this
// process) never count.
class NewChildren {
public:
    NewChildren();
    // How many of them still run; when this process had no children
    // before, 1 stands for any number. The ones that have ended are reaped,
    // so call it only while no started process is waited for by its exit
    // status (no packer runs).
    int Live();

private:
    std::vector<int> before_;
};

} // namespace platform
