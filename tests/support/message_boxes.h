#pragma once
// Message boxes answered in place of a user. libguzikbox's MESSAGEBOX and the
// platform's box each take a hook; a recorder sets one for as long as it
// lives, so that a failed assertion cannot leave it set:
//
//   sktest::MessageBoxRecorder boxes(&guzikbox::SetMessageBoxHook);
//   boxes.answers = {IDYES};
//   ... what asks ...
//   EXPECT_EQ(boxes.shown, (std::vector<sktest::ShownBox>{{"Usunąć?", "Sakwator", 0x24}}));
#include <deque>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace sktest {

// One box as it would have been shown.
struct ShownBox {
    std::string text;
    std::string caption;
    unsigned type = 0;
    bool operator==(const ShownBox&) const = default;
};
std::ostream& operator<<(std::ostream& out, const ShownBox& box);

// The hook setters of libguzikbox and of the platform take this one type.
using MessageBoxHook = std::function<int(const std::string& text, const std::string& caption, unsigned type)>;
using MessageBoxHookSetter = void (*)(MessageBoxHook hook);

class MessageBoxRecorder {
public:
    // Answers a box with no answer left in answers; by default 1 (OK).
    using Fallback = std::function<int(const ShownBox& box)>;

    explicit MessageBoxRecorder(MessageBoxHookSetter setHook, Fallback fallback = {});
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    // The texts of the boxes shown, in order.
    std::vector<std::string> Texts() const;

    // The boxes shown, in order, and the answers still to give, first first.
    // Boxes may come from another thread: read these once what asks has ended.
    std::vector<ShownBox> shown;
    std::deque<int> answers;

private:
    int Answer(const std::string& text, const std::string& caption, unsigned type);

    MessageBoxHookSetter setHook_;
    Fallback fallback_;
    std::mutex mutex_;
};

} // namespace sktest
