// Times the system's own work around the packers: a creation with its
// packer waits and its proof, an instance count, the runner's deletion.
// Prints milliseconds on stdout.
//
//   bench_archive create DIR NAME RECORD
//                                   the set NAME of DIR: lib/ and prog.exe never
//                                   change, the rest does; the files stay. The
//                                   parameters of its two packer runs go to
//                                   RECORD, one a line, and NAME.sk4 to RECORD.sk4,
//                                   so that a script can run them by hand
//   bench_archive count ROUNDS      one instance count of a program that has
//                                   ended, against one bare pass over /proc
//   bench_archive delete DIR        the runner's deletion of DIR's unpacked copy
//   bench_archive cycle DESCRIPTOR  the runner's whole cycle on the set in this
//                                   process: its time and the processor time of
//                                   the runner itself (its threads, not its packers)
#include "builder/archive/archive_work.h"
#include "builder/archive/packer_progress_dialog.h"
#include "builder/shell/state.h"
#include "platform/core/files.h"
#include "platform/qt/messagebox.h"
#include "platform/core/process.h"
#include "runner/deletion.h"
#include "runner/runner_main.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <dirent.h>
#include <sys/resource.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using builder::ListEntry;
using set::PackerRun;

// The main window's part in a creation, without the window: the name is
// given, the packer waits are the builder's own, the deletion is declined.
class BenchHost : public builder::ArchiveHost {
public:
    BenchHost(std::string name, std::vector<ListEntry> nonUpdated, std::vector<ListEntry> updated, std::string record)
        : name_(std::move(name)), nonUpdated_(std::move(nonUpdated)), updated_(std::move(updated)),
          record_(std::move(record))
    {
    }

    bool PromptArchiveName() override
    {
        builder::State().ArchiveName = name_;
        return true;
    }
    PackerRun RunPacker() override
    {
        if (std::FILE* out = std::fopen(record_.c_str(), "a")) {
            std::fprintf(out, "%s\n", builder::State().PackerParams.c_str());
            std::fclose(out);
        }
        // The packings' pattern file; the proof's runs (arj t) come after it is gone.
        std::error_code noPatternFile;
        std::filesystem::copy_file(name_ + ".sk4", record_ + ".sk4", std::filesystem::copy_options::overwrite_existing,
                                   noPatternFile);
        return builder::RunPackerProgress(nullptr);
    }
    PackerRun RunPackerIn(const std::string& directory) override
    {
        const std::string packedDir = std::exchange(builder::State().PackedDir, directory);
        const PackerRun run = builder::RunPackerProgress(nullptr);
        builder::State().PackedDir = packedDir;
        return run;
    }
    platform::Instance StartBeside(const std::string& program, const std::string& params,
                                   const std::string& directory) override
    {
        return platform::ShellExecute(program, params, directory, platform::SW_HIDE);
    }
    int Ask(const std::string& text, const std::string&, unsigned) override
    {
        if (text != builder::kDeleteQuestionText)
            std::fprintf(stderr, "bench_archive: %s\n", text.c_str());
        else
            offered_ = true;
        return platform::IDNO;
    }
    bool Browse() override { return false; }
    std::vector<ListEntry> NonUpdatedEntries() const override { return nonUpdated_; }
    std::vector<ListEntry> UpdatedEntries() const override { return updated_; }
    void RefreshLists() override {}
    void RebuildRunFileMenu() override {}
    void AddProgramIcon(const std::string&) override {}

    bool DeletionOffered() const { return offered_; }

private:
    std::string name_;
    std::vector<ListEntry> nonUpdated_, updated_;
    std::string record_;
    bool offered_ = false;
};

int Create(const std::string& dir, const std::string& name, const std::string& record)
{
    std::vector<ListEntry> nonUpdated, updated;
    for (const platform::DirEntry& entry : platform::FindFiles(dir, "*", platform::kAttrAnyFile)) {
        const ListEntry listed{entry.name, (entry.attributes & platform::kAttrDirectory) != 0};
        (entry.name == "lib" || entry.name == "prog.exe" ? nonUpdated : updated).push_back(listed);
    }
    builder::BuilderState& s = builder::State();
    s.PackedDir = dir;
    s.PackerIndex = 1;
    s.SaveIcon = false;
    s.RunFiles.Insert(dir + "/prog.exe");
    BenchHost host(name, nonUpdated, updated, record);
    QElapsedTimer clock;
    clock.start();
    builder::CreateArchive(host);
    const long long ms = clock.elapsed();
    if (!host.DeletionOffered()) {
        std::fprintf(stderr, "bench_archive: the creation offered no deletion\n");
        return 1;
    }
    std::printf("%lld\n", ms);
    return 0;
}

// One pass over /proc that reads each entry's name, as ps would begin.
int BareProcPass()
{
    int entries = 0;
    if (DIR* proc = opendir("/proc")) {
        while (readdir(proc))
            ++entries;
        closedir(proc);
    }
    return entries;
}

int Count(int rounds)
{
    const platform::Instance ended = platform::ShellExecute("/bin/true", "", "/", platform::SW_HIDE);
    while (platform::IsRunning(ended)) {
    }
    QElapsedTimer clock;
    clock.start();
    int usage = 0;
    for (int i = 0; i < rounds; ++i)
        usage += platform::GetModuleUsage(ended);
    const double count = double(clock.nsecsElapsed()) / 1e6 / rounds;
    clock.restart();
    int entries = 0;
    for (int i = 0; i < rounds; ++i)
        entries += BareProcPass();
    const double bare = double(clock.nsecsElapsed()) / 1e6 / rounds;
    std::printf("%.3f %.3f %d\n", count, bare, entries / rounds);
    return usage >= 0 ? 0 : 1;
}

int Delete(const std::string& dir)
{
    QElapsedTimer clock;
    clock.start();
    runner::DeleteUnpackedFiles(dir);
    std::printf("%lld\n", static_cast<long long>(clock.elapsed()));
    return 0;
}

double Milliseconds(const timeval& time)
{
    return double(time.tv_sec) * 1e3 + double(time.tv_usec) / 1e3;
}

int Cycle(const std::string& descriptor)
{
    QElapsedTimer clock;
    clock.start();
    const int status = runner::RunnerMain({"odwijacz", descriptor});
    const long long ms = clock.elapsed();
    rusage self{};
    getrusage(RUSAGE_SELF, &self);
    std::printf("%lld %.1f\n", ms, Milliseconds(self.ru_utime) + Milliseconds(self.ru_stime));
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "create") == 0 && argc == 5)
        return Create(argv[2], argv[3], argv[4]);
    if (std::strcmp(mode, "count") == 0 && argc == 3)
        return Count(std::atoi(argv[2]));
    if (std::strcmp(mode, "delete") == 0 && argc == 3)
        return Delete(argv[2]);
    if (std::strcmp(mode, "cycle") == 0 && argc == 3)
        return Cycle(argv[2]);
    std::fprintf(stderr,
                 "usage: bench_archive create DIR NAME RECORD | count ROUNDS | delete DIR | cycle DESCRIPTOR\n");
    return 2;
}
