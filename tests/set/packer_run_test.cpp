/*
 * Checks how the outcome of a packer run is judged and put into words. The runs are filled in by
 * hand, so no program is started. Each one is asked for its success and for both Polish phrases,
 * one for packing and one for unpacking.
 */
#include "set/packer_run.h"

#include <gtest/gtest.h>

#include <optional>

using namespace set;

namespace {

// How the messages name a failed run; a user's stop wins over how it ended,
// and a run that ended with 0 counts as failed when it was stopped.
TEST(PackerRun, FailedRunsAreNamedByHowTheyEnded)
{
    // In the row with 137, which is 128 + 9, the signal is named and not the code. An unknown
    // status is no success, and the last row shows that a run that succeeded still gets a phrase,
    // with code 0.
    struct Case {
        bool started;
        std::optional<int> status;
        int signal;
        bool stopped;
        bool succeeded;
        const char* packing;
        const char* unpacking;
    } cases[] = {
        {false, std::nullopt, 0, false, false, "nie dało się uruchomić pakowarki",
         "nie dało się uruchomić programu rozpakowującego"},
        {true, 2, 0, false, false, "pakowarka zakończyła pracę z kodem 2",
         "program rozpakowujący zakończył pracę z kodem 2"},
        {true, 137, 9, false, false, "pakowarka została przerwana sygnałem 9 (SIGKILL)",
         "program rozpakowujący został przerwany sygnałem 9 (SIGKILL)"},
        {true, 0, 0, true, false, "pakowarka została przerwana przez użytkownika",
         "program rozpakowujący został przerwany przez użytkownika"},
        {true, std::nullopt, 0, false, false, "nie wiadomo, jak pakowarka zakończyła pracę",
         "nie wiadomo, jak program rozpakowujący zakończył pracę"},
        {true, 0, 0, false, true, "pakowarka zakończyła pracę z kodem 0",
         "program rozpakowujący zakończył pracę z kodem 0"},
    };
    for (const Case& c : cases) {
        PackerRun run;
        run.started = c.started;
        run.exitStatus = c.status;
        run.signal = c.signal;
        run.stopped = c.stopped;
        EXPECT_EQ(run.Succeeded(), c.succeeded) << c.packing;
        EXPECT_EQ(PackingFailureReason(run), c.packing);
        EXPECT_EQ(UnpackingFailureReason(run), c.unpacking);
    }
    EXPECT_TRUE(EndedWithZero().Succeeded());
}

} // namespace
