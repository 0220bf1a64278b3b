#pragma once
// Name patterns of the front ends' command lines and list files.
//
// A pattern is a path relative to the working directory, "/" between its
// segments. "*" matches any run of characters and "?" any one character,
// both within one segment; a wildcard matches a name that begins with "."
// only when hidden files are taken. A pattern written with a trailing "/"
// names a folder only. A pattern whose last segment is "*" names, besides
// what lies in the folder before it, that folder as a whole ("data/*").
#include <string>
#include <string_view>
#include <vector>

namespace packers {

// Whether one name matches one segment pattern.
bool MatchSegment(std::string_view pattern, std::string_view name, bool wildcardTakesDotNames);

// The segments of a relative path, without "." and empty segments.
std::vector<std::string> SplitPath(std::string_view path);

class PathPattern {
public:
    // A literal pattern names the path as it is written, "*" and "?" too.
    explicit PathPattern(std::string_view text, bool literal = false);

    // The pattern as it was written.
    const std::string& Text() const { return text_; }
    // False for a pattern that names nothing (empty, or only "." and "/").
    bool Valid() const { return !segments_.empty(); }
    bool HasWildcard() const;

    // Whether the pattern names the entry at `path` itself.
    bool Names(const std::vector<std::string>& path, bool isFolder, bool wildcardTakesDotNames) const;
    // Whether the pattern names `path` or a folder that holds it.
    bool Covers(const std::vector<std::string>& path, bool isFolder, bool wildcardTakesDotNames) const;
    // Whether entries that the pattern names may lie below the folder `path`.
    bool MayNameBelow(const std::vector<std::string>& path, bool wildcardTakesDotNames) const;

private:
    bool SegmentsMatch(const std::vector<std::string>& path, std::size_t count, bool dots) const;

    std::string text_;
    std::vector<std::string> segments_;
    bool folderOnly_ = false;
    bool literal_ = false;
};

// The relative path back from its segments.
std::string JoinSegments(const std::vector<std::string>& segments, std::size_t count);

} // namespace packers
