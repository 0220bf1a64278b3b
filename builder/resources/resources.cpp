/*
 * Turns bitmap numbers and the program icon's name into resource paths; 1304 gives
 * ":/bitmap/1304.png".
 */
#include "builder/resources/resources.h"

namespace builder::resources {

std::string BitmapPath(int number)
{
    return ":/bitmap/" + std::to_string(number) + ".png";
}

std::string ProgramIconStem()
{
    return ":/icon/IkonaSakwator";
}

} // namespace builder::resources
