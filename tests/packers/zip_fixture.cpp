/*
 * Runs the built front ends on a small prepared tree and gives the tests ways to make archives and
 * to look at what a run left. SetUp writes the tree and dates it in the past through SetTime.
 * WriteZip builds archives with libzip and then patches their bytes for names that occur twice,
 * while ReadStored fetches an entry still compressed. TimeOf, ModeOf and TreeOf describe the files
 * on disk. A failed ASSERT in a void helper ends only that helper, so the calling test goes on.
 */
#include "zip_fixture.h"

#include "support/arj.h"
#include "support/zip_tools.h"

#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace sktest {

int RunFrontEnd(const std::string& program, const fs::path& dir, const std::string& params, std::string* output)
{
    return RunIn(dir.string(), std::string(SK_BIN_DIR) + "/" + program, SplitParams(params), output);
}

namespace {

// Low byte first: 34 12 gives 0x34 | 0x12 << 8 = 0x1234. The casts matter where char is signed,
// since a byte of 0x80 or more would otherwise spread ones over the upper bits.
unsigned Le16(const std::string& bytes, std::size_t at)
{
    return unsigned(std::uint8_t(bytes.at(at))) | unsigned(std::uint8_t(bytes.at(at + 1))) << 8;
}

std::size_t Le32(const std::string& bytes, std::size_t at)
{
    return Le16(bytes, at) | std::size_t(Le16(bytes, at + 2)) << 16;
}

// Renames entries in the archive's bytes, in the central directory and in
// each entry's local header; the names keep their length.
void RenameStored(const fs::path& archive, const std::map<std::string, std::string>& renames)
{
    std::string bytes = ReadFile(archive);
    // The end record lies behind all entries, so the search runs from the back. It holds the entry
    // count at offset 10 and the start of the central directory at 16.
    const std::size_t end = bytes.rfind("PK\x05\x06");
    ASSERT_NE(end, std::string::npos);
    std::size_t at = Le32(bytes, end + 16);
    for (unsigned n = Le16(bytes, end + 10); n > 0; --n) {
        ASSERT_EQ(bytes.compare(at, 4, "PK\x01\x02"), 0);
        const std::size_t length = Le16(bytes, at + 28);
        const auto rename = renames.find(bytes.substr(at + 46, length));
        if (rename != renames.end()) {
            bytes.replace(at + 46, length, rename->second);
            // Offset 42 of the central header gives the position of the local header, whose name
            // starts 30 bytes in. Equal lengths keep every stored offset valid.
            bytes.replace(Le32(bytes, at + 42) + 30, length, rename->second);
        }
        // A header is 46 bytes plus name, extra field and comment, so lib.dll with neither of the
        // last two moves on by 53.
        at += 46 + length + Le16(bytes, at + 30) + Le16(bytes, at + 32);
    }
    WriteFile(archive, bytes);
}

} // namespace

void WriteZip(const fs::path& archive, const std::vector<RawEntry>& entries)
{
    int error = 0;
    zip_t* za = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(za, nullptr);
    std::set<std::string> names;
    std::map<std::string, std::string> standIns;
    for (const RawEntry& e : entries) {
        std::string name = e.name;
        if (!names.insert(name).second) {
            const std::string number = std::to_string(standIns.size());
            ASSERT_GT(name.size(), number.size()) << name;
            name = std::string(name.size() - number.size(), '~') + number;
            standIns.emplace(name, e.name);
        }
        // libzip takes over the buffer and releases it with free, hence malloc. The extra byte
        // avoids a request for zero bytes, which may return null.
        void* copy = std::malloc(e.data.size() + 1);
        std::memcpy(copy, e.data.data(), e.data.size());
        zip_source_t* source = zip_source_buffer(za, copy, e.data.size(), 1);
        const zip_int64_t index = zip_file_add(za, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << e.name;
        // The upper 16 bits hold the Unix mode with its file type, so an entry can also be a
        // symbolic link.
        zip_file_set_external_attributes(za, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, std::uint32_t(e.mode) << 16);
    }
    ASSERT_EQ(zip_close(za), 0);
    if (!standIns.empty())
        RenameStored(archive, standIns);
}

StoredEntry ReadStored(const fs::path& archive, const std::string& name)
{
    StoredEntry stored;
    zip_t* za = zip_open(archive.c_str(), ZIP_RDONLY, nullptr);
    if (!za)
        return stored;
    const zip_int64_t index = zip_name_locate(za, name.c_str(), 0);
    zip_stat_t st;
    if (index >= 0 && zip_stat_index(za, zip_uint64_t(index), 0, &st) == 0) {
        stored.method = st.comp_method;
        stored.crc = st.crc;
        stored.mtime = st.mtime;
        // The flag gives the bytes as they lie in the archive, without inflating them.
        if (zip_file_t* f = zip_fopen_index(za, zip_uint64_t(index), ZIP_FL_COMPRESSED)) {
            char buffer[4096];
            for (zip_int64_t n; (n = zip_fread(f, buffer, sizeof buffer)) > 0;)
                stored.compressed.append(buffer, std::size_t(n));
            zip_fclose(f);
        }
    }
    zip_discard(za);
    return stored;
}

void SetTime(const fs::path& file, std::time_t seconds, long nanoseconds)
{
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << file;
}

std::time_t TimeOf(const fs::path& file)
{
    struct stat st;
    return lstat(file.c_str(), &st) == 0 ? st.st_mtime : 0;
}

mode_t ModeOf(const fs::path& file)
{
    struct stat st;
    return lstat(file.c_str(), &st) == 0 ? st.st_mode : 0;
}

std::vector<std::string> TreeOf(const fs::path& dir)
{
    std::vector<std::string> paths;
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
        std::string rel = it->path().lexically_relative(dir).string();
        // is_directory follows links, so a link to a folder has to be ruled out to be listed
        // without the slash.
        if (it->is_directory() && !it->is_symlink())
            rel += "/";
        paths.push_back(rel);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

void FrontEndTest::SetUp()
{
    if (!HaveZipTools())
        GTEST_SKIP() << "zip, unzip or bsdtar is not installed";
    WriteFile(app_ / "prog.exe", "#!/bin/sh\necho program\n");
    fs::permissions(app_ / "prog.exe", fs::perms(0755));
    WriteFile(app_ / "lib.dll", std::string(5000, 'L'));
    WriteFile(app_ / "save" / "wynik.dat", "start\n");
    WriteFile(app_ / "save" / "deep" / "x.txt", "deep\n");
    WriteFile(app_ / ".cfg" / "h", "hidden\n");
    past_ = std::time(nullptr) - 3600;
    // Dates are set once everything is written, since each new file changes its folder's time. The
    // iterator leaves out the root, which therefore gets its own call.
    for (const auto& e : fs::recursive_directory_iterator(app_.path()))
        SetTime(e.path(), past_);
    SetTime(app_.path(), past_);
}

void ExpectFailingRuns(const fs::path& app, const std::vector<FailingRun>& runs)
{
    for (const FailingRun& run : runs) {
        SCOPED_TRACE(run.program + " " + run.params);
        if (run.prepare)
            run.prepare(app);
        std::string output;
        EXPECT_NE(RunFrontEnd(run.program, app, run.params, &output), 0);
        if (!run.reason) {
            EXPECT_EQ(output, run.output);
            continue;
        }
        EXPECT_EQ(output.substr(0, run.output.size()), run.output) << output;
        // Strictly longer means that some reason stands between the expected start and end, and
        // that the two do not overlap.
        EXPECT_GT(output.size(), run.output.size() + run.end.size()) << output;
        EXPECT_TRUE(output.ends_with(run.end)) << output;
    }
}

} // namespace sktest
