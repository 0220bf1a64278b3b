/*
 * Installs a hook that logs each box and answers it from a queue, then from the fallback, then
 * with 1. The hook captures this, so the recorder must stay in place until its destructor unsets
 * the hook.
 */
#include "support/message_boxes.h"

namespace sktest {

std::ostream& operator<<(std::ostream& out, const ShownBox& box)
{
    return out << "{" << box.caption << ", " << box.type << ", \"" << box.text << "\"}";
}

MessageBoxRecorder::MessageBoxRecorder(MessageBoxHookSetter setHook, Fallback fallback)
    : setHook_(setHook), fallback_(std::move(fallback))
{
    setHook_([this](const std::string& text, const std::string& caption, unsigned type) {
        return Answer(text, caption, type);
    });
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    setHook_(nullptr);
}

std::vector<std::string> MessageBoxRecorder::Texts() const
{
    std::vector<std::string> texts;
    for (const ShownBox& box : shown)
        texts.push_back(box.text);
    return texts;
}

int MessageBoxRecorder::Answer(const std::string& text, const std::string& caption, unsigned type)
{
    // Boxes from several threads wait here; the fallback also runs under this lock, so it must not
    // raise a box itself.
    std::lock_guard<std::mutex> lock(mutex_);
    shown.push_back({text, caption, type});
    if (!answers.empty()) {
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    return fallback_ ? fallback_(shown.back()) : 1;
}

} // namespace sktest
