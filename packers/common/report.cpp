#include "packers/common/report.h"

#include <cstdio>

namespace packers {

void Say(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
}

void Complain(const char* program, const std::string& line)
{
    std::fflush(stdout);
    std::fputs((std::string(program) + ": " + line + "\n").c_str(), stderr);
}

} // namespace packers
