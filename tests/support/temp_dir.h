#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace sktest {

// A fresh directory below the process's temporary root, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Root of this test process's temporary area (XDG dirs live below it).
std::filesystem::path TestRoot();

void WriteFile(const std::filesystem::path& file, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& file);
// Writes an executable shell script: "#!/bin/sh", then body.
void WriteScript(const std::filesystem::path& file, const std::string& body);

// A tree wide enough that its walks share their work out: below root,
// `folders` folders f00, f01, ... of `files` files each, each file holding
// its own path. Returns the paths relative to root, folders included.
std::vector<std::string> WriteWideTree(const std::filesystem::path& root, int folders, int files);

// A tree both deep and wide: a chain of `depth` folders d, each also holding
// `siblings` folders s0, s1, ... of one file each. Returns the paths
// relative to root, folders included.
std::vector<std::string> WriteDeepTree(const std::filesystem::path& root, int depth, int siblings);

// Lowers the soft limit of open descriptors to `spare` above those open now,
// for the object's life.
class DescriptorLimit {
public:
    explicit DescriptorLimit(int spare);
    ~DescriptorLimit();
    DescriptorLimit(const DescriptorLimit&) = delete;
    DescriptorLimit& operator=(const DescriptorLimit&) = delete;

private:
    unsigned long long old_;
};

} // namespace sktest
