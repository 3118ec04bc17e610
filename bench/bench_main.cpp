// make bench: the word transform against memcpy, then CipherFile on a 1 GiB
// and a 5 GiB file against cp. Options: --folder DIR for the test files, --cold-memory
// to run without backing free memory first, --files-only to skip the
// transform, --program PATH to time the Linux program's own command line
// (`kestrine --cipher FILE`, started and ended) beside them.
// --back-free-memory MIB backs free memory for a run over a file of that
// size and exits, for the Wine bench's runs.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "bench.h"

int main(int argc, char **argv)
{
    if (argc == 4 && strcmp(argv[1], "--cipher-once") == 0)
        return CipherOnce(argv[2], argv[3]);
    if (argc == 3 && strcmp(argv[1], "--back-free-memory") == 0) {
        BackFreeMemory(atoll(argv[2]) << 20);
        return 0;
    }

    std::string folder = "bench-data", program;
    bool coldMemory = false, filesOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (i + 1 < argc && strcmp(argv[i], "--folder") == 0)
            folder = argv[i + 1];
        if (i + 1 < argc && strcmp(argv[i], "--program") == 0)
            program = argv[i + 1];
        if (strcmp(argv[i], "--cold-memory") == 0)
            coldMemory = true;
        if (strcmp(argv[i], "--files-only") == 0)
            filesOnly = true;
    }

    char self[4096] = {0};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) {
        fprintf(stderr, "kestrine_bench: cannot find itself\n");
        return 1;
    }
    if (!filesOnly)
        RunTransformBenchmarks(1, argv);
    RunFileBenchmarks(self, program, folder, coldMemory);
    return 0;
}
