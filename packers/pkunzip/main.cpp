// pkunzip: the ZIP profile's unpacker.
#include "packers/pkunzip/pkunzip.h"

int main(int argc, char** argv)
{
    return pkunzip::Main(std::vector<std::string>(argv + 1, argv + argc));
}
