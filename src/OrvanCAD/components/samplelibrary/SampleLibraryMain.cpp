// Writes the sample component library into the folder given as the only argument.
#include "OrvanCAD/components/samplelibrary/SampleParts.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <stldb folder>\n", argv[0]);
        return 2;
    }
    if (!sample_library::WriteSampleLibrary(argv[1])) {
        std::fprintf(stderr, "the sample library could not be written to %s\n", argv[1]);
        return 1;
    }
    return 0;
}
