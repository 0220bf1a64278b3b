#pragma once
// Pieces of the front ends' switch tables.
#include <cctype>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace packers {

// The switch's letter in lower case ("-U" and "-u" are one switch).
inline char SwitchLetter(const std::string& arg)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(arg[1])));
}

// Whether text is not empty and every letter of it, in either case, is one of `allowed`.
bool OnlyLettersOf(std::string_view text, std::string_view allowed);

// The one command of a command line: a second, different command clashes.
template <typename Command>
class CommandChoice {
public:
    explicit CommandChoice(Command fallback) : value_(fallback) {}
    // Takes the command of a switch; true when nothing follows its letter.
    bool Take(Command c, const std::string& rest)
    {
        if (seen_ && value_ != c)
            clash_ = true;
        seen_ = true;
        value_ = c;
        return rest.empty();
    }
    Command value() const { return value_; }
    bool clash() const { return clash_; }

private:
    Command value_;
    bool seen_ = false;
    bool clash_ = false;
};

// The words of a command line that are no switches.
struct CommandLineWords {
    std::string archive;           // the first
    std::vector<std::string> rest; // the others, in order
};

// Hands each switch ("-" and at least one letter) to applySwitch, which is
// false for one it does not know, and keeps the other words. The message
// for the first unknown switch, or empty.
std::string WalkCommandLine(const std::vector<std::string>& args,
                            const std::function<bool(const std::string& arg, const std::string& rest)>& applySwitch,
                            CommandLineWords& words);

// WalkCommandLine, then the checks that every command line passes: one
// command at most (`commands` names them for the message) and an archive.
template <typename Command>
std::string ParseCommandLine(const std::vector<std::string>& args,
                             const std::function<bool(const std::string& arg, const std::string& rest)>& applySwitch,
                             const CommandChoice<Command>& command, const char* commands, CommandLineWords& words)
{
    std::string error = WalkCommandLine(args, applySwitch, words);
    if (error.empty() && command.clash())
        error = std::string("Podaj tylko jedno z poleceń ") + commands + ".";
    if (error.empty() && words.archive.empty())
        error = "Nie podano nazwy archiwum.";
    return error;
}

// Tells a bad command line and the usage; the status to exit with.
int BadCommandLine(const char* program, const std::string& error, const char* usage, int status);

} // namespace packers
