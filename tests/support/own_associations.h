#pragma once
// File associations of the test's own, for as long as the object lives:
// the system's data folders hold only the MIME database, so that no
// association of the machine counts, and the entries and defaults that
// Associate makes lie in the test main's XDG folders and go with it.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace sktest {

class OwnAssociations {
public:
    OwnAssociations()
    {
        std::filesystem::create_directories(dir_ / "sysdata");
        std::filesystem::create_directory_symlink("/usr/share/mime", dir_ / "sysdata" / "mime");
    }
    ~OwnAssociations()
    {
        for (const std::filesystem::path& file : written_)
            std::filesystem::remove(file);
    }
    OwnAssociations(const OwnAssociations&) = delete;
    OwnAssociations& operator=(const OwnAssociations&) = delete;

    // The desktop entry `id`, which runs `exec`, becomes the default for `mime`.
    void Associate(const std::string& mime, const std::string& id, const std::string& exec)
    {
        const std::filesystem::path entry = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "applications" / id;
        const std::filesystem::path defaults = std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "mimeapps.list";
        WriteFile(entry, "[Desktop Entry]\nType=Application\nName=Podgląd\nExec=" + exec + "\n");
        WriteFile(defaults, "[Default Applications]\n" + mime + "=" + id + ";\n");
        written_.insert(written_.end(), {entry, defaults});
    }

private:
    TempDir dir_;
    ScopedEnv dataDirs_{"XDG_DATA_DIRS", (dir_ / "sysdata").c_str()};
    ScopedEnv desktop_{"XDG_CURRENT_DESKTOP", nullptr};
    std::vector<std::filesystem::path> written_;
};

} // namespace sktest
