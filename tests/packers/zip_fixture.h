#pragma once
// Runs the front ends in temporary directories and looks into their archives.
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace sktest {

// pkzip or pkunzip with a parameter string in dir; the exit status.
int RunFrontEnd(const std::string& program, const std::filesystem::path& dir, const std::string& params,
                std::string* output = nullptr);

// An entry written straight with libzip, as another program might write it.
// A name may come twice: libzip writes the later copy under a stand-in
// name of the same length, which the archive's bytes then turn into it.
struct RawEntry {
    std::string name;
    std::string data;
    mode_t mode = 0100644; // with the file type
};
void WriteZip(const std::filesystem::path& archive, const std::vector<RawEntry>& entries);

// What an archive holds of one entry, as stored: compressed bytes, method, CRC, time.
struct StoredEntry {
    std::string compressed;
    int method = -1;
    unsigned crc = 0;
    std::time_t mtime = 0;
    bool operator==(const StoredEntry&) const = default;
};
StoredEntry ReadStored(const std::filesystem::path& archive, const std::string& name);

// Sets a file's modification time (seconds and nanoseconds), not following links.
void SetTime(const std::filesystem::path& file, std::time_t seconds, long nanoseconds = 0);
std::time_t TimeOf(const std::filesystem::path& file);
mode_t ModeOf(const std::filesystem::path& file);

// Every path below dir, relative, sorted; folders end in "/".
std::vector<std::string> TreeOf(const std::filesystem::path& dir);

// A temporary directory with a program folder: prog.exe, lib.dll, save/wynik.dat,
// save/deep/x.txt, .cfg/h, all dated an hour back.
class FrontEndTest : public ::testing::Test {
protected:
    void SetUp() override;
    int Pkzip(const std::string& params, std::string* output = nullptr)
    {
        return RunFrontEnd("pkzip", app_.path(), params, output);
    }
    int Pkunzip(const std::filesystem::path& dir, const std::string& params, std::string* output = nullptr)
    {
        return RunFrontEnd("pkunzip", dir, params, output);
    }
    std::string Archive(const std::string& name) const { return (app_ / name).string(); }

    TempDir app_;
    std::time_t past_ = 0;
};

// A run of a front end that fails, and what it prints: all of it, or,
// where reason is set, its start, then the system's or libzip's own
// reason, then end.
struct FailingRun {
    std::string program; // pkzip or pkunzip, run in the program folder
    std::string params;
    std::function<void(const std::filesystem::path& app)> prepare;
    std::string output;
    bool reason = false;
    std::string end;
};
// Each run in app, after its prepare: it fails and prints what it says.
void ExpectFailingRuns(const std::filesystem::path& app, const std::vector<FailingRun>& runs);

} // namespace sktest
