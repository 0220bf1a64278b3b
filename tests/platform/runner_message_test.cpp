/*
 * Pins the byte form of a run request, then feeds the decoder strings it must turn away. A request
 * is encoded, compared with a literal and decoded back, so a change made alike to encoder and
 * decoder still fails against the literal.
 */
#include "platform/core/runner_message.h"

#include <gtest/gtest.h>

using platform::DecodeRunnerRequest;
using platform::EncodeRunnerRequest;
using platform::RunnerRequest;

namespace {

using namespace std::string_view_literals;

TEST(RunnerMessage, DecodesWhatWasEncodedAndNothingElse)
{
    const RunnerRequest request{11, "OZ - TEST", "/home/u/gra", "/home/u/gra/gra.exe"};
    const std::string bytes = EncodeRunnerRequest(request);
    // The sv suffix keeps the zero bytes inside the literal; a plain C string would end after
    // "SK1". The pieces stay apart because "\0" directly followed by "11" would be read as the
    // single octal escape \011.
    EXPECT_EQ(bytes, "SK1\0"
                     "11\0"
                     "OZ - TEST\0"
                     "/home/u/gra\0"
                     "/home/u/gra/gra.exe\0"sv);
    EXPECT_EQ(DecodeRunnerRequest(bytes), request);
    // Empty fields are legal and keep their place: title and program come back as "", not as
    // missing.
    EXPECT_EQ(DecodeRunnerRequest(EncodeRunnerRequest({11, "", "/", ""})), (RunnerRequest{11, "", "/", ""}));

    const std::string_view refused[] = {
        "SK1\0"
        "11\0"
        "t\0"
        "d\0"
        "p"sv, // the last field has no end
        "SK1\0"
        "11\0"
        "t\0"
        "d\0"
        "p\0"
        "x\0"sv, // a field too many
        "SK1\0"
        "11\0"
        "t\0"
        "d\0"sv, // one too few
        "SK2\0"
        "11\0"
        "t\0"
        "d\0"
        "p\0"sv, // another format
        "SK1\0"
        "-1\0"
        "t\0"
        "d\0"
        "p\0"sv,
        "SK1\0"
        "011\0"
        "t\0"
        "d\0"
        "p\0"sv,
        "SK1\0"
        "1x\0"
        "t\0"
        "d\0"
        "p\0"sv,
        "SK1\0"
        "\0"
        "t\0"
        "d\0"
        "p\0"sv,
        ""sv,
    };
    for (std::string_view wrong : refused)
        EXPECT_EQ(DecodeRunnerRequest(wrong), std::nullopt) << testing::PrintToString(std::string(wrong));
}

} // namespace
