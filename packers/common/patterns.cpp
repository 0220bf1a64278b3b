/*
 * Matches archive paths against patterns, segment by segment. A pattern's text is split once, at
 * construction, and Names compares those segments with a path through SegmentsMatch, by plain
 * equality for a literal pattern and by glob otherwise. Covers repeats Names for each folder above
 * a path and for the path itself, while MayNameBelow tests only the leading segments.
 * SegmentsMatch checks no bounds, so its callers settle the lengths first.
 */
#include "packers/common/patterns.h"

namespace packers {

namespace {

bool IsWildcard(char c)
{
    return c == '*' || c == '?';
}

// Plain backtracking glob over one segment.
bool Glob(std::string_view p, std::string_view n)
{
    // starP is the star to fall back on and starN the name position where its run ends. "a*c"
    // against "abcc" first spends its c on index 2, runs out of pattern, then retries with the
    // star holding "bc".
    std::size_t pi = 0, ni = 0, starP = std::string_view::npos, starN = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == '?' || p[pi] == n[ni])) {
            ++pi;
            ++ni;
        } else if (pi < p.size() && p[pi] == '*') {
            starP = pi++;
            starN = ni;
        } else if (starP != std::string_view::npos) {
            pi = starP + 1;
            ni = ++starN;
        } else {
            return false;
        }
    }
    // Stars left over match an empty run, so "ab**" still matches "ab".
    while (pi < p.size() && p[pi] == '*')
        ++pi;
    return pi == p.size();
}

} // namespace

bool MatchSegment(std::string_view pattern, std::string_view name, bool wildcardTakesDotNames)
{
    if (!wildcardTakesDotNames && !name.empty() && name[0] == '.' && !pattern.empty() && pattern[0] != '.')
        return false;
    return Glob(pattern, name);
}

std::vector<std::string> SplitPath(std::string_view path)
{
    std::vector<std::string> segments;
    std::size_t start = 0;
    // The <= allows a last round at the very end, after a trailing slash; its empty segment is
    // dropped. "a//./b/" gives a and b, while ".." is kept like any name.
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string_view s = path.substr(start,
                                         slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (!s.empty() && s != ".")
            segments.emplace_back(s);
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return segments;
}

std::string JoinSegments(const std::vector<std::string>& segments, std::size_t count)
{
    std::string path;
    for (std::size_t i = 0; i < count && i < segments.size(); ++i) {
        if (i)
            path += '/';
        path += segments[i];
    }
    return path;
}

PathPattern::PathPattern(std::string_view text, bool literal)
    : text_(text), segments_(SplitPath(text)), folderOnly_(!text.empty() && text.back() == '/'), literal_(literal)
{
}

bool PathPattern::HasWildcard() const
{
    if (literal_)
        return false;
    for (const std::string& s : segments_)
        for (char c : s)
            if (IsWildcard(c))
                return true;
    return false;
}

bool PathPattern::SegmentsMatch(const std::vector<std::string>& path, std::size_t count, bool dots) const
{
    for (std::size_t i = 0; i < count; ++i)
        if (literal_ ? segments_[i] != path[i] : !MatchSegment(segments_[i], path[i], dots))
            return false;
    return true;
}

bool PathPattern::Names(const std::vector<std::string>& path, bool isFolder, bool dots) const
{
    if (!Valid())
        return false;
    // Equal length comes first, since SegmentsMatch indexes both lists up to count.
    if (path.size() == segments_.size())
        return (isFolder || !folderOnly_) && SegmentsMatch(path, path.size(), dots);
    // "data/*" names the folder data whole.
    return !literal_ && isFolder && segments_.size() >= 2 && segments_.back() == "*" &&
           path.size() + 1 == segments_.size() && SegmentsMatch(path, path.size(), dots);
}

bool PathPattern::Covers(const std::vector<std::string>& path, bool isFolder, bool dots) const
{
    // A proper prefix can only be a folder, so it is passed as one: "docs/" covers docs/a.txt
    // through the prefix docs.
    for (std::size_t count = 1; count <= path.size(); ++count) {
        const std::vector<std::string> prefix(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(count));
        if (Names(prefix, count < path.size() || isFolder, dots))
            return true;
    }
    return false;
}

bool PathPattern::MayNameBelow(const std::vector<std::string>& path, bool dots) const
{
    return Valid() && path.size() < segments_.size() && SegmentsMatch(path, path.size(), dots);
}

} // namespace packers
