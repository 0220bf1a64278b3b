#pragma once
// Tests wait for the event they expect, never for a fixed time.
#include <chrono>
#include <functional>
#include <thread>

namespace sktest {

// Polls done() until it holds or timeoutMs passes; the last done(). Between
// polls it runs meanwhile (a GUI test processes its events there), then
// sleeps a few milliseconds.
template <typename Done>
bool WaitUntil(Done done, int timeoutMs = 20000, const std::function<void()>& meanwhile = {})
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return done();
        if (meanwhile)
            meanwhile();
        std::this_thread::sleep_for(std::chrono::milliseconds(meanwhile ? 2 : 10));
    }
    return true;
}

} // namespace sktest
