#include "app/lentikomain.h"

int main(int argc, char* argv[])
{
    return Nuvra::lentikoMain(argc, argv);
}
