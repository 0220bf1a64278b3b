/*
 * Writes messages and progress lines, and turns stop signals into a flag that long work polls. The
 * handler installed by CatchStop only sets the flag; StopRequested reads it, also for the libzip
 * cancel callback that WatchArchiveWrite registers. While an archive is written, libzip's progress
 * callback turns the share done into an entry name and hands it to ProgressLines, which limits how
 * often a line appears.
 */
#include "packers/common/report.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <vector>

namespace packers {

namespace {

// A type that a signal handler may write portably. Nothing here clears it, so a stop stays
// requested.
volatile std::sig_atomic_t g_stopRequested = 0;

void RequestStop(int)
{
    g_stopRequested = 1;
}

// The entries of an archive being written, in the order libzip writes them.
struct ArchiveWrite {
    std::vector<std::string> names;
    ProgressLines lines;
};

void TellWriteProgress(zip_t*, double share, void* data)
{
    auto* write = static_cast<ArchiveWrite*>(data);
    const std::size_t total = write->names.size();
    if (total == 0)
        return;
    // The full share ends the lines. Below it, 0.6 of 4 names gives index 2, the third name.
    if (share >= 1.0) {
        write->lines.End(total);
        return;
    }
    // Each entry is an equal part of the whole.
    const std::size_t at = std::min(total - 1, static_cast<std::size_t>(std::max(0.0, share) * double(total)));
    write->lines.Entry(at, total, write->names[at]);
}

int CancelWrite(zip_t*, void*)
{
    return StopRequested() ? 1 : 0;
}

} // namespace

void Say(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
}

void Complain(const char* program, const std::string& line)
{
    // Pushes out buffered messages first, so that both streams keep their order on one terminal.
    std::fflush(stdout);
    std::fputs((std::string(program) + ": " + line + "\n").c_str(), stderr);
}

void ProgressLines::Entry(std::size_t done, std::size_t total, std::string_view name)
{
    // The first entry is printed at once, as last_ holds no time yet.
    if (on_ && (!printed_ || std::chrono::steady_clock::now() - last_ >= kInterval))
        Print(done, total, name);
}

void ProgressLines::End(std::size_t total)
{
    if (on_)
        Print(total, total, {});
}

void ProgressLines::Print(std::size_t done, std::size_t total, std::string_view name)
{
    std::string line = "#POSTEP " + std::to_string(done) + "/" + std::to_string(total);
    if (!name.empty()) {
        line += ' ';
        // One line each, whatever the name holds.
        for (char c : name)
            line += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    }
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
    printed_ = true;
    last_ = std::chrono::steady_clock::now();
}

void CatchStop()
{
    // The flags stay zero, without SA_RESTART, so a blocking call may return EINTR after a signal.
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool StopRequested()
{
    return g_stopRequested != 0;
}

void WatchArchiveWrite(zip_t* archive, bool progress)
{
    CatchStop();
    zip_register_cancel_callback_with_state(archive, CancelWrite, nullptr, nullptr);
    if (!progress)
        return;
    // libzip takes this object over at registration and frees it through the lambda below.
    auto* write = new ArchiveWrite{{}, ProgressLines(true)};
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i)
        if (const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW))
            write->names.emplace_back(name);
    // A quarter of one entry's share: 100 entries give steps of 0.0025.
    const double precision = write->names.empty() ? 1.0 : 0.25 / double(write->names.size());
    zip_register_progress_callback_with_state(
        archive, precision, TellWriteProgress, [](void* data) { delete static_cast<ArchiveWrite*>(data); }, write);
}

} // namespace packers
