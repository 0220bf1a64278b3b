#pragma once
// What the front ends tell: progress on standard output, failures on
// standard error, and the exit status of the whole run.
#include <string>

namespace packers {

void Say(const std::string& line);
// "program: line" on standard error.
void Complain(const char* program, const std::string& line);

// The exit status of a run: the first failure's, except that a later
// failure of the `overriding` kind (a full disk) replaces it.
class RunStatus {
public:
    explicit RunStatus(int overriding = -1) : overriding_(overriding) {}
    void Fail(int code)
    {
        if (code_ == 0 || code == overriding_)
            code_ = code;
    }
    int code() const { return code_; }

private:
    int code_ = 0;
    int overriding_;
};

} // namespace packers
