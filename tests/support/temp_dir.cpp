/*
 * Creates numbered scratch folders, files and trees for tests, and lowers the descriptor limit for
 * a scope. WriteFile makes missing parent folders, and WriteScript and both tree writers rely on
 * that. The tree writers return paths relative to root, each folder before what it holds.
 */
#include "support/temp_dir.h"

#include <atomic>
#include <iterator>
#include <sys/resource.h>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace sktest {

namespace {
std::atomic<int> counter{0};
}

TempDir::TempDir()
{
    path_ = TestRoot() / ("t" + std::to_string(counter++));
    // Clears what an earlier process may have left under the same number, as counter starts at 0
    // in each.
    fs::remove_all(path_);
    fs::create_directories(path_);
}

TempDir::~TempDir()
{
    std::error_code ec;
    // Give back write permission first so that read-only fixtures go too.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // permissions follows links, so a link could change a file outside the folder. A directory
        // gets its rights here before increment opens it.
        if (!it->is_symlink())
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(path_, ec);
}

void WriteFile(const fs::path& file, const std::string& bytes)
{
    if (file.has_parent_path())
        fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
    out << bytes;
}

// A file that can't be opened gives an empty string, not an error.
std::string ReadFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteScript(const fs::path& file, const std::string& body)
{
    WriteFile(file, "#!/bin/sh\n" + body);
    fs::permissions(file, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

std::vector<std::string> WriteWideTree(const fs::path& root, int folders, int files)
{
    std::vector<std::string> paths;
    for (int f = 0; f < folders; ++f) {
        // Two digits keep the names in numeric order up to 99: 3 gives f03, 12 gives f12.
        const std::string folder = (f < 10 ? "f0" : "f") + std::to_string(f);
        paths.push_back(folder);
        for (int i = 0; i < files; ++i) {
            const std::string path = folder + "/file" + std::to_string(i) + ".dat";
            WriteFile(root / path, path);
            paths.push_back(path);
        }
    }
    return paths;
}

// Each level adds 1 + 2 * siblings paths: depth 2 with one sibling gives d, d/s0, d/s0/f.dat, d/d,
// d/d/s0, d/d/s0/f.dat. siblings must be at least 1 for the folders to exist, since only WriteFile
// creates them.
std::vector<std::string> WriteDeepTree(const fs::path& root, int depth, int siblings)
{
    std::vector<std::string> paths;
    std::string chain;
    for (int level = 0; level < depth; ++level) {
        chain += chain.empty() ? "d" : "/d";
        paths.push_back(chain);
        for (int s = 0; s < siblings; ++s) {
            const std::string sibling = chain + "/s" + std::to_string(s);
            WriteFile(root / sibling / "f.dat", sibling);
            paths.push_back(sibling);
            paths.push_back(sibling + "/f.dat");
        }
    }
    return paths;
}

DescriptorLimit::DescriptorLimit(int spare)
{
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    old_ = limit.rlim_cur;
    const auto open = std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{});
    // Only the soft limit drops, so the destructor can raise it again without privileges.
    limit.rlim_cur = static_cast<rlim_t>(open + spare);
    setrlimit(RLIMIT_NOFILE, &limit);
}

DescriptorLimit::~DescriptorLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(old_);
    setrlimit(RLIMIT_NOFILE, &limit);
}

} // namespace sktest
