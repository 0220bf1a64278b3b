// pkzip: the ZIP profile's packer.
#include "packers/pkzip/pkzip.h"

int main(int argc, char** argv)
{
    return pkzip::Main(std::vector<std::string>(argv + 1, argv + argc));
}
