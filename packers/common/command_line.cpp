/*
 * Sorts command-line words into switches and names, and reports a bad command line on the error
 * stream. The walk stops at the first switch refused, leaving the words gathered so far in place.
 */
#include "packers/common/command_line.h"

#include "packers/common/report.h"

#include <cstdio>

namespace packers {

bool OnlyLettersOf(std::string_view text, std::string_view allowed)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (allowed.find(static_cast<char>(std::tolower(static_cast<unsigned char>(c)))) == std::string_view::npos)
            return false;
    return true;
}

std::string WalkCommandLine(const std::vector<std::string>& args,
                            const std::function<bool(const std::string& arg, const std::string& rest)>& applySwitch,
                            CommandLineWords& words)
{
    for (const std::string& arg : args) {
        if (!arg.empty() && arg[0] == '-') {
            // The length test comes first, so applySwitch can read the letter at arg[1]; "-ur"
            // passes "r" as the rest, and a lone "-" is refused.
            if (arg.size() < 2 || !applySwitch(arg, arg.substr(2)))
                return "Nieznany przełącznik: " + arg;
        } else if (words.archive.empty()) {
            // An empty word leaves the archive empty, so the next word takes its place.
            words.archive = arg;
        } else {
            words.rest.push_back(arg);
        }
    }
    return {};
}

int BadCommandLine(const char* program, const std::string& error, const char* usage, int status)
{
    Complain(program, error);
    std::fputs(usage, stderr);
    return status;
}

} // namespace packers
