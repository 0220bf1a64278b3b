#pragma once
// The one way a call inside the tree reports a failure: a Result holds the
// value, or the Failure that says why there is none. The functions that
// stand in for the platform's own (GetFileAttributes, ShellExecute,
// FindExecutable) keep the platform's way: a code in the return value.
#include <cerrno>
#include <string>
#include <utility>
#include <variant>

namespace platform {

struct Failure {
    int code = 0;     // errno where the system gave one, else 0
    std::string text; // what failed, for the message that quotes it; may be empty
};

// The failure of the system call that has just failed: errno and text.
inline Failure SystemFailure(std::string text)
{
    return Failure{errno, std::move(text)};
}

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(Failure failure) : state_(std::move(failure)) {}

    bool Ok() const { return state_.index() == 0; }
    explicit operator bool() const { return Ok(); }
    // Only when Ok().
    const T& Value() const& { return std::get<0>(state_); }
    T& Value() & { return std::get<0>(state_); }
    T&& Value() && { return std::get<0>(std::move(state_)); }
    const T* operator->() const { return &Value(); }
    const T& operator*() const& { return Value(); }
    // Only when !Ok().
    const Failure& Error() const { return std::get<1>(state_); }

private:
    std::variant<T, Failure> state_;
};

// A call that gives nothing back but may fail.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : failed_(true), failure_(std::move(failure)) {}

    bool Ok() const { return !failed_; }
    explicit operator bool() const { return Ok(); }
    const Failure& Error() const { return failure_; }

private:
    bool failed_ = false;
    Failure failure_;
};

using Status = Result<void>;

} // namespace platform
