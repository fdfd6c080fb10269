#include "browser/startup/ProgramStartup.h"

int main(int argc, char **argv)
{
    return RunPraxolite(argc, argv);
}
