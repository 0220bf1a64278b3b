#pragma once
// The list files of a set: the never-changing entries, one line each, in
// NAME.sk1 (folders as "data/") and NAME.sk4 while packing (folders as
// "data/*", the form a packer takes as a pattern).
#include <string>
#include <vector>

#include "platform/core/dir_list.h"
#include "platform/core/result.h"

namespace set {

// How folders stand in a list file.
enum class ListForm {
    Folders,  // .sk1: "data/", in list order
    Patterns, // .sk4: "data/*", folder lines first (arj walks into no
              // folder's subfolders once a file line stands before it)
};
// How a packer reads the file names of a list file.
enum class ListNames {
    AsTheyAre,
    ArjPatterns, // arj takes "[", "*" and "?" in them for wildcards: each
                 // is written as a class of its own ("[[]x]" for "[x]")
};
// The rule of packer number 1..3 (ARJ is 1).
ListNames ListNamesFor(int packerIndex);

// One line per entry; the file is created or truncated.
platform::Status WriteListFile(const std::string& path, const std::vector<platform::DirListEntry>& entries,
                               ListForm form, ListNames names = ListNames::AsTheyAre);

} // namespace set
