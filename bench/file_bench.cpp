#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "bench/bench.h"
#include "cipher/file_cipher.h"

extern char **environ;

namespace {

const long long FileBytes = 1ll << 30;
const int Rounds = 3;

struct ChildResult {
    double seconds;
    long peakKiB;
    int status;
};

double Now()
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

ChildResult RunChild(const std::vector<std::string> &args)
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);

    ChildResult result = {0, 0, -1};
    double start = Now();
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(),
                     environ) != 0)
        return result;
    int status = 0;
    struct rusage usage;
    wait4(child, &status, 0, &usage);
    result.seconds = Now() - start;
    result.peakKiB = usage.ru_maxrss;
    result.status = status;
    return result;
}

bool MakeInput(const std::string &path)
{
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && info.st_size == FileBytes)
        return true;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    std::vector<char> block(1 << 20);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = (char)(i * 2654435761u >> 13);
    for (long long done = 0; done < FileBytes; done += (long long)block.size())
        if (write(fd, block.data(), block.size()) != (ssize_t)block.size()) {
            close(fd);
            return false;
        }
    close(fd);
    return true;
}

// Reads the file once so that both contenders find it in the page cache.
void WarmUp(const std::string &path)
{
    int fd = open(path.c_str(), O_RDONLY);
    std::vector<char> block(1 << 20);
    while (fd >= 0 && read(fd, block.data(), block.size()) > 0) {
    }
    if (fd >= 0)
        close(fd);
}

// Writes back what the last round left dirty, outside the timed part.
void Settle(const std::string &output)
{
    sync();
    unlink(output.c_str());
    sync();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int CipherOnce(const char *in, const char *out)
{
    App.MaskedOwnerKey = 0x12345678u;
    return CipherFile(in, out, NULL);
}

void RunFileBenchmarks(const std::string &self, const std::string &folder)
{
    mkdir(folder.c_str(), 0700);
    std::string input = folder + "/input.bin";
    std::string copied = folder + "/copied.bin";
    std::string ciphered = folder + "/input.bin.xor";
    if (!MakeInput(input)) {
        fprintf(stderr, "kestrine_bench: cannot write %s\n", input.c_str());
        return;
    }

    std::vector<double> copyTimes, cipherTimes;
    long peakKiB = 0;
    for (int round = 0; round < Rounds; ++round) {
        WarmUp(input);
        Settle(copied);
        ChildResult copy = RunChild({"cp", input, copied});
        copyTimes.push_back(copy.seconds);

        WarmUp(input);
        Settle(ciphered);
        ChildResult cipher =
            RunChild({self, "--cipher-once", input, ciphered});
        if (cipher.status != 0) {
            fprintf(stderr, "kestrine_bench: CipherFile failed\n");
            return;
        }
        cipherTimes.push_back(cipher.seconds);
        peakKiB = std::max(peakKiB, cipher.peakKiB);
        printf("round %d: cp %.3f s, CipherFile %.3f s, peak %ld MiB\n",
               round + 1, copy.seconds, cipher.seconds, cipher.peakKiB / 1024);
    }
    Settle(copied);
    Settle(ciphered);

    double copy = Median(copyTimes), cipher = Median(cipherTimes);
    printf("\n1 GiB file in the page cache: cp %.3f s, CipherFile %.3f s\n",
           copy, cipher);
    printf("CipherFile / cp: %.2f (target at most 0.80)\n", cipher / copy);
    printf("CipherFile peak resident memory: %ld MiB (target at most 256)\n",
           peakKiB / 1024);
}
