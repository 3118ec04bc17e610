// The benchmarks' shared parts.
#pragma once

#include <string>

// Runs the word transform against memcpy over 64 MiB buffers and prints
// bytes per second for both and their ratio. Returns the ratio.
double RunTransformBenchmarks(int argc, char **argv);

// Ciphers a 1 GiB file in the page cache against cp of the same file, in
// separate processes, and prints the wall-time ratio and the peak resident
// memory of the cipher.
void RunFileBenchmarks(const std::string &self, const std::string &folder);

// The child side of RunFileBenchmarks: ciphers one file and exits.
int CipherOnce(const char *in, const char *out);
