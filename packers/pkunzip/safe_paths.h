#pragma once
// Which entries may be written below the working directory.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pkunzip {

// The segments of an entry name, or nothing for a name that would land
// outside the directory (absolute, or with a ".." segment). "." and empty
// segments are dropped; an entry of no segments names the directory itself.
std::optional<std::vector<std::string>> SafeEntryPath(std::string_view name);

// Whether a link at `link` pointing to `target` stays inside the directory:
// the target is relative, climbs with leading ".." no higher than the
// directory and then only descends, so that no link it passes through can
// lead it out.
bool SafeLinkTarget(const std::vector<std::string>& link, std::string_view target);

} // namespace pkunzip
