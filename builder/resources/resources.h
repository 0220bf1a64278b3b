#pragma once
// Names of the builder's bitmap and icon resources.
#include <string>

namespace builder::resources {

// ":/bitmap/<n>.png"
std::string BitmapPath(int number);
// ":/icon/IkonaSakwator", the program's icon without its extension
std::string ProgramIconStem();

} // namespace builder::resources
