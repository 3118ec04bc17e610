// The benchmarks' shared parts.
#pragma once

#include <string>

// Runs the word transform against memcpy over 64 MiB buffers, aligned, at
// the offsets the file cipher meets, and piece by piece into a 256 KiB write
// buffer, and prints bytes per second and their ratios to memcpy. Returns
// the worst ratio.
double RunTransformBenchmarks(int argc, char **argv);

// Ciphers a 1 GiB and a 5 GiB file in the page cache against cp of the same
// file (KESTRINE_BENCH_FILE_MIB=1024 or 5120 runs only one size), in
// separate processes, and prints the median wall-time ratio over a few rounds
// and the peak resident memory of the cipher. coldMemory leaves free memory
// as the runs before left it (see BackFreeMemory in file_bench.cpp).
// With a program given, its command line (`kestrine --cipher`) runs in the
// fresh rounds too, with a key store of its own in the folder.
void RunFileBenchmarks(const std::string &self, const std::string &program,
                       const std::string &folder, bool coldMemory);

// The child side of RunFileBenchmarks: ciphers one file, prints its peak
// resident memory in KiB and exits.
int CipherOnce(const char *in, const char *out);

// Touches as much free memory as a run over a file of fileBytes will take,
// so that the run finds memory the host backs (see file_bench.cpp).
void BackFreeMemory(long long fileBytes);
