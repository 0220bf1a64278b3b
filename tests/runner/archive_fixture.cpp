/*
 * Makes archive sets for the tests with the builder's own parameter and file writers and a real
 * packer, and unpacks or lists the results. A set is made in a fixed order: files dated back, list
 * and descriptors written, the packer run twice through the blocking helper, the sources deleted
 * last. A list that cannot be written or a packer that fails throws, so the test stops here.
 */
#include "archive_fixture.h"

#include <algorithm>
#include <stdexcept>

#include "builder/archive/archive_set.h"
#include "builder/shell/settings.h"
#include "platform/core/process.h"
#include "runner/deletion.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace sktest {

namespace {

// Links are skipped because last_write_time follows them: it would date the target, or throw on a
// dangling link.
void DateBack(const fs::path& dir)
{
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir))
        if (!entry.is_symlink())
            fs::last_write_time(entry.path(), past);
}

} // namespace

int RunAndWait(const std::string& program, const std::string& params, const fs::path& dir)
{
    platform::Instance h = platform::ShellExecute(program, params, dir.string(), platform::SW_HIDE);
    if (h < 32)
        throw std::runtime_error("cannot start " + program);
    if (!WaitUntil([&] { return platform::GetModuleUsage(h) == 0 || platform::ExitStatus(h); }, 60000))
        throw std::runtime_error(program + " did not end");
    // The usage count may reach zero before the status is known, so the status gets a wait of its
    // own. Without one the result is -1, which callers comparing with 0 take as a failure.
    WaitUntil([&] { return platform::ExitStatus(h).has_value(); });
    return platform::ExitStatus(h).value_or(-1);
}

void MakeArchiveSet(const fs::path& dir, const ArchiveSpec& spec)
{
    DateBack(dir);
    const builder::PackerProfile& arj = builder::DefaultProfiles[0];
    const std::string name = spec.name;
    const std::string packParams = builder::UpdatedArchiveParams(arj, name);
    if (!builder::WriteListFile((dir / (name + ".sk1")).string(), spec.nonUpdated, builder::ListForm::Folders))
        throw std::runtime_error("the fixture's .sk1 could not be written");
    if (spec.runFiles.empty()) {
        builder::WriteDescriptor((dir / (name + ".sk0")).string(), name, 1, arj, packParams, "", dir.string());
    }
    for (const std::string& runFile : spec.runFiles) {
        const std::string full = (dir / runFile).string();
        builder::WriteDescriptor((dir / builder::DescriptorFileName(full)).string(), name, 1, arj, packParams, full,
                                 dir.string());
    }
    if (!builder::WriteListFile((dir / (name + ".sk4")).string(), spec.nonUpdated, builder::ListForm::Patterns))
        throw std::runtime_error("the fixture's .sk4 could not be written");
    // The second archive is tried only if the first packed with status 0, and the sources are
    // deleted only after both.
    if (RunAndWait(arj.PlikPakowarki, packParams, dir) != 0 ||
        RunAndWait(arj.PlikPakowarki, builder::NonUpdatedArchiveParams(arj, name), dir) != 0)
        throw std::runtime_error("arj failed on the fixture");
    fs::remove(dir / (name + ".sk4"));
    runner::DeleteUnpackedFiles(dir.string());
}

void ExtractArchive(const fs::path& archive, const fs::path& into)
{
    fs::create_directories(into);
    // The program runs in `into`, so a relative archive path would be looked up there.
    if (RunAndWait("arj", "x -y " + archive.string(), into) != 0)
        throw std::runtime_error("arj cannot extract " + archive.string());
}

std::vector<std::string> NamesIn(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}


} // namespace sktest
