// libFuzzer target: any bytes as the descriptor that the runner reads.
#include "fuzz_check.h"
#include "platform/core/conventions.h"
#include "platform/core/text.h"
#include "runner/descriptor.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace {

bool HoldsNoLineEnd(const std::string& field)
{
    return field.find_first_of("\r\n\x1a") == std::string::npos;
}

// Every line, at every limit, ends the walk within one step a byte.
void ReadAllLines(const std::string& bytes, std::size_t limit)
{
    platform::LineReader reader(bytes);
    std::size_t steps = 0;
    while (!reader.AtEnd()) {
        const std::string line = reader.Next(limit);
        FUZZ_CHECK(platform::CharCount(line) <= limit && HoldsNoLineEnd(line));
        FUZZ_CHECK(++steps <= bytes.size());
    }
    FUZZ_CHECK(reader.Next(limit).empty());
}

// What lines 3 to 7 gave the session, within the reader's limits.
void CheckRest(const runner::RunnerSession& session)
{
    for (const std::string* field : {&session.PackerExe, &session.UnpackerExe, &session.UnpackParams})
        FUZZ_CHECK(platform::CharCount(*field) <= runner::kFieldLimit && HoldsNoLineEnd(*field));
    FUZZ_CHECK(HoldsNoLineEnd(session.RepackParams) && HoldsNoLineEnd(session.RunFile));
    FUZZ_CHECK(session.RunFile.empty() == session.ProgramPath.empty());
    // A Windows drive path is only named, never started.
    FUZZ_CHECK(session.ProgramPath.empty() || platform::IsFullPath(session.ProgramPath) ||
               runner::RunFileOnADrive(session));
    FUZZ_CHECK(!session.WindowsMade || session.RepackParams.find(" *.* ") == std::string::npos);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ReadAllLines(bytes, std::string::npos);
    ReadAllLines(bytes, runner::kFieldLimit);

    runner::RunnerSession session;
    session.ArchiveDir = "/archive";
    platform::LineReader reader(bytes);
    runner::ReadArchiveName(reader, session);
    FUZZ_CHECK(platform::CharCount(session.ArchiveName) <= runner::kArchiveNameLimit);
    FUZZ_CHECK(HoldsNoLineEnd(session.ArchiveName));
    // A name the runner goes on with names files of the archive directory only.
    if (!runner::ArchiveNameIsBroken(session.ArchiveName))
        for (const char* ext : {".sk1", ".sk2", ".sk3"})
            FUZZ_CHECK(std::filesystem::path(session.ArchiveDir + "/" + session.ArchiveName + ext).parent_path() ==
                       session.ArchiveDir);

    // A later runner of the same archive reads the rest without line 2.
    runner::RunnerSession later = session;
    platform::LineReader laterReader = reader;
    FUZZ_CHECK(runner::ReadDescriptorRest(laterReader, later, false) == 0);

    CheckRest(later);
    if (runner::ReadDescriptorRest(reader, session, true) == 0)
        CheckRest(session); // else line 2 is no number: the runner stops with the I/O error
    return 0;
}
