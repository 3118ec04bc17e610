// The registry file of the Linux program at 10k, 40k and 160k keys: parsing
// and writing its text, and a read and a write through the registry calls,
// which read the file again each time.
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "advapi32_registry.h"

namespace {

// A registry as an installation with many file types would have: a key for
// each, spread over vendors, each with a text and a number.
std::string RegistryText(int keys)
{
    std::string text = "REGEDIT4\n";
    char line[160];
    for (int i = 0; i < keys; ++i) {
        snprintf(line, sizeof line,
                 "\n[HKEY_LOCAL_MACHINE\\Software\\Vendor%03d\\Product%06d]\n"
                 "@=\"Product number %d\"\n\"Count\"=dword:%08x\n",
                 i % 1000, i, i, (unsigned)i);
        text += line;
    }
    return text;
}

void RegistryArguments(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Arg(10000)->Arg(40000)->Arg(160000)->Unit(
        benchmark::kMillisecond);
}

void BM_RegistryParse(benchmark::State &state)
{
    const std::string text = RegistryText((int)state.range(0));
    for (auto _ : state) {
        registry::Tree tree;
        if (!registry::ParseRegistryText(text, &tree))
            state.SkipWithError("the text was refused");
        benchmark::DoNotOptimize(tree);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
}

void BM_RegistryFormat(benchmark::State &state)
{
    registry::Tree tree;
    registry::ParseRegistryText(RegistryText((int)state.range(0)), &tree);
    for (auto _ : state) {
        std::string text = registry::FormatRegistryText(tree);
        benchmark::DoNotOptimize(text);
    }
}

// A private registry folder holding the text, for the calls on the file.
class RegistryFolder {
public:
    explicit RegistryFolder(const std::string &text)
    {
        char pattern[] = "/tmp/kestrine-bench-XXXXXX";
        root_ = mkdtemp(pattern) ? pattern : "";
        std::string folder = root_ + "/kestrine";
        mkdir(folder.c_str(), 0700);
        FILE *file = fopen((folder + "/registry.reg").c_str(), "wb");
        if (file) {
            fwrite(text.data(), 1, text.size(), file);
            fclose(file);
        }
        const char *previous = getenv("XDG_CONFIG_HOME");
        hadPrevious_ = previous != nullptr;
        previous_ = previous ? previous : "";
        setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
    }
    ~RegistryFolder()
    {
        if (hadPrevious_)
            setenv("XDG_CONFIG_HOME", previous_.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        std::string command = "rm -rf '" + root_ + "'";
        if (!root_.empty() && system(command.c_str()) != 0)
            fprintf(stderr, "could not remove %s\n", root_.c_str());
    }

private:
    std::string root_;
    std::string previous_;
    bool hadPrevious_;
};

const char ProductKey[] = "Software\\Vendor007\\Product000007";

// One read through the calls: open a key, read a value, close it. A first
// read before the timing leaves out the one parse that a process needs.
bool ReadCount(DWORD *count)
{
    HKEY key = NULL;
    DWORD size = sizeof *count;
    bool read =
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, ProductKey, 0, KEY_READ, &key) ==
            ERROR_SUCCESS &&
        RegQueryValueExA(key, "Count", NULL, NULL, (LPBYTE)count, &size) ==
            ERROR_SUCCESS;
    RegCloseKey(key);
    return read;
}

void BM_RegistryQueryCall(benchmark::State &state)
{
    RegistryFolder folder(RegistryText((int)state.range(0)));
    DWORD count = 0;
    if (!ReadCount(&count))
        state.SkipWithError("the value could not be read");
    for (auto _ : state) {
        if (!ReadCount(&count))
            state.SkipWithError("the value could not be read");
        benchmark::DoNotOptimize(count);
    }
}

void BM_RegistrySetCall(benchmark::State &state)
{
    RegistryFolder folder(RegistryText((int)state.range(0)));
    HKEY key = NULL;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, ProductKey, 0, KEY_ALL_ACCESS,
                      &key) != ERROR_SUCCESS)
        state.SkipWithError("the key could not be opened");
    DWORD count = 0;
    ReadCount(&count);
    for (auto _ : state) {
        ++count;
        if (RegSetValueExA(key, "Count", 0, REG_DWORD, (const BYTE *)&count,
                           sizeof count) != ERROR_SUCCESS)
            state.SkipWithError("the value could not be written");
    }
    RegCloseKey(key);
}

} // namespace

BENCHMARK(BM_RegistryParse)->Apply(RegistryArguments);
BENCHMARK(BM_RegistryFormat)->Apply(RegistryArguments);
BENCHMARK(BM_RegistryQueryCall)->Apply(RegistryArguments);
BENCHMARK(BM_RegistrySetCall)->Apply(RegistryArguments);
