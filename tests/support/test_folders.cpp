/*
 * Gives the process one private directory tree, made on first use, points the XDG variables into
 * it and deletes it on request.
 */
#include "support/test_folders.h"

#include "support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace sktest {

fs::path TestRoot()
{
    static const fs::path root = [] {
        std::string tmpl = (fs::temp_directory_path() / "sktest-XXXXXX").string();
        if (!mkdtemp(tmpl.data()))
            std::abort();
        return fs::path(tmpl);
    }();
    return root;
}

void UseOwnXdgFolders()
{
    const fs::path root = TestRoot();
    for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        fs::path dir = root / var;
        fs::create_directories(dir);
        // The XDG specification wants XDG_RUNTIME_DIR open to its owner alone, so mode 0700
        // replaces whatever the umask left.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
        setenv(var, dir.c_str(), 1);
    }
}

void RemoveTestRoot()
{
    std::error_code ec;
    fs::remove_all(TestRoot(), ec);
}

} // namespace sktest
