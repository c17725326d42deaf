#include "program.h"

int main(int argc, char* argv[])
{
    return kep::runArchivePlotter(argc, argv);
}
