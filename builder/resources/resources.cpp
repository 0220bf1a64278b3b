#include "builder/resources/resources.h"

namespace builder::resources {

std::string BitmapPath(int number)
{
    return ":/bitmap/" + std::to_string(number) + ".png";
}

std::string ProgramIconPath()
{
    return ":/icon/IkonaSakwator.png";
}

} // namespace builder::resources
