#include <fcntl.h>
#include <sys/mman.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "bench.h"
#include "cipher/file_cipher.h"

extern char **environ;

namespace {

const long long MiB = 1ll << 20;
const int Rounds = 5;

// The sizes and the targets of the Linux program against cp: at 5 GiB the
// page cache's dirty limit throttles every writer, which is part of the
// work.
struct FileSize {
    long long bytes;
    double target;
};
const FileSize Sizes[] = {{1024 * MiB, 0.85}, {5120 * MiB, 0.70}};

struct ChildResult {
    double seconds;
    long peakKiB; // only from a child that reports it, see CipherOnce
    int status;
};

double Now()
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// Reads the peak the child printed as its only output.
long ReadReportedPeak(int from)
{
    char text[64] = {0};
    size_t length = 0;
    ssize_t count;
    while (length < sizeof text - 1 &&
           (count = read(from, text + length, sizeof text - 1 - length)) > 0)
        length += (size_t)count;
    return atol(text);
}

// Runs a child and times it to its end. The rusage peak of a child counts
// the time before its exec, in this process's memory, so a child that can
// tell its own peak prints it instead.
ChildResult RunChild(const std::vector<std::string> &args, bool reportsPeak)
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);

    ChildResult result = {0, 0, -1};
    int report[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (reportsPeak) {
        if (pipe(report) != 0)
            return result;
        posix_spawn_file_actions_adddup2(&actions, report[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, report[0]);
        posix_spawn_file_actions_addclose(&actions, report[1]);
        // The cipher's message of success says nothing the bench needs.
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null",
                                         O_WRONLY, 0);
    }
    double start = Now();
    pid_t child = 0;
    int spawned = posix_spawnp(&child, argv[0], &actions, nullptr,
                               argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (reportsPeak)
        close(report[1]);
    if (spawned != 0) {
        if (reportsPeak)
            close(report[0]);
        return result;
    }
    if (reportsPeak) {
        result.peakKiB = ReadReportedPeak(report[0]);
        close(report[0]);
    }
    int status = 0;
    waitpid(child, &status, 0);
    result.seconds = Now() - start;
    result.status = status;
    return result;
}

// The peak resident memory of this program since its exec (see RunChild).
long OwnPeakKiB()
{
    FILE *status = fopen("/proc/self/status", "r");
    if (status == NULL)
        return 0;
    char line[256];
    long peak = 0;
    while (fgets(line, sizeof line, status) != NULL)
        if (strncmp(line, "VmHWM:", 6) == 0)
            peak = atol(line + 6);
    fclose(status);
    return peak;
}

bool MakeInput(const std::string &path, long long fileBytes)
{
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && info.st_size == fileBytes)
        return true;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    std::vector<char> block(1 << 20);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = (char)(i * 2654435761u >> 13);
    for (long long done = 0; done < fileBytes; done += (long long)block.size())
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

} // namespace

// Under a hypervisor that takes back the guest's idle free memory (the
// free page reporting of virtio-balloon, as on the machines we test on), the
// first touch of a page that sat free for a while costs a fault in the host
// as well. Whole free 2 MiB blocks go first, the very blocks that huge pages
// are made of. Touching that much memory just before a run gives both
// contenders memory the host already backs, whatever ran before: as much as
// the output's pages and 1 GiB more.
void BackFreeMemory(long long fileBytes)
{
    const size_t bytes = (size_t)(fileBytes + 1024 * MiB);
    void *memory = mmap(NULL, bytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return;
    madvise(memory, bytes, MADV_HUGEPAGE);
    memset(memory, 1, bytes);
    munmap(memory, bytes);
}

namespace {

// The same start for every timed run: no output of an earlier run, nothing
// dirty left to write back (an earlier run's writeback would compete with
// this one), the input in the page cache and, unless asked for cold memory,
// free memory the host backs.
void PrepareRun(const std::string &input,
                const std::vector<std::string> &outputs, long long fileBytes,
                bool coldMemory)
{
    sync();
    for (const std::string &output : outputs)
        unlink(output.c_str());
    sync();
    WarmUp(input);
    if (!coldMemory)
        BackFreeMemory(fileBytes);
}

// The same start for a run over existing outputs: each output there, a
// whole file of the input's size written out to the disk, as one made a
// while ago would be.
bool PrepareRunOver(const std::string &input,
                    const std::vector<std::string> &outputs, long long fileBytes,
                    bool coldMemory)
{
    for (const std::string &output : outputs) {
        unlink(output.c_str());
        if (RunChild({"cp", input, output}, false).status != 0)
            return false;
    }
    sync();
    WarmUp(input);
    if (!coldMemory)
        BackFreeMemory(fileBytes);
    return true;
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
    int result = CipherFile(in, out, NULL);
    printf("%ld\n", OwnPeakKiB());
    return result;
}

namespace {

// One size: cp, the program writing behind and the program writing
// plainly (its fallback where the kernel refuses io_uring), in turns.
void RunFileBenchmark(const std::string &self, const std::string &folder,
                      const FileSize &size, bool coldMemory)
{
    const long long fileBytes = size.bytes;
    const std::string tag = std::to_string(fileBytes / MiB);
    std::string input = folder + "/input-" + tag + ".bin";
    std::string copied = folder + "/copied.bin";
    std::string ciphered = input + ".xor";
    if (!MakeInput(input, fileBytes)) {
        fprintf(stderr, "kestrine_bench: cannot write %s\n", input.c_str());
        unlink(input.c_str());
        return;
    }

    const std::vector<std::string> outputs = {copied, ciphered};
    const char *names[] = {"cp", "CipherFile", "CipherFile, plain writes"};
    const std::vector<std::string> commands[] = {
        {"cp", input, copied},
        {self, "--cipher-once", input, ciphered},
        {"env", "KESTRINE_PLAIN_WRITES=1", self, "--cipher-once", input,
         ciphered}};
    const int Contenders = 3, Cipher = 1, Plain = 2;
    std::vector<double> times[Contenders];
    long peakKiB = 0, plainPeakKiB = 0;
    for (int round = 0; round < Rounds; ++round) {
        ChildResult results[Contenders];
        // Taking turns at going first, so that none always meets what another
        // left behind.
        for (int turn = 0; turn < Contenders; ++turn) {
            int which = (turn + round) % Contenders;
            PrepareRun(input, outputs, fileBytes, coldMemory);
            results[which] = RunChild(commands[which], which != 0);
            if (results[which].status != 0) {
                fprintf(stderr, "kestrine_bench: %s failed\n", names[which]);
                PrepareRun(input, outputs, fileBytes, coldMemory);
                return;
            }
            times[which].push_back(results[which].seconds);
        }
        peakKiB = std::max(peakKiB, results[Cipher].peakKiB);
        plainPeakKiB = std::max(plainPeakKiB, results[Plain].peakKiB);
        printf("%s MiB round %d: cp %.3f s, CipherFile %.3f s (peak %ld MiB), "
               "plain writes %.3f s (peak %ld MiB)\n",
               tag.c_str(), round + 1, results[0].seconds,
               results[Cipher].seconds, results[Cipher].peakKiB / 1024,
               results[Plain].seconds, results[Plain].peakKiB / 1024);
        fflush(stdout);
    }
    PrepareRun(input, outputs, fileBytes, coldMemory);

    double copy = Median(times[0]), cipher = Median(times[Cipher]),
           plain = Median(times[Plain]);
    printf("\n%s MiB file in the page cache, %s free memory, median of %d "
           "rounds: cp %.3f s, CipherFile %.3f s, with plain writes %.3f s\n",
           tag.c_str(), coldMemory ? "cold" : "backed", Rounds, copy, cipher,
           plain);
    printf("%s MiB: CipherFile / cp: %.2f (target at most %.2f); with plain "
           "writes %.2f\n",
           tag.c_str(), cipher / copy, size.target, plain / copy);
    printf("%s MiB: CipherFile peak resident memory: %ld MiB (target at most "
           "128); with plain writes %ld MiB\n\n",
           tag.c_str(), peakKiB / 1024, plainPeakKiB / 1024);
    fflush(stdout);

    // Over existing outputs: cp truncates the old copy and writes it again,
    // the cipher replaces the old ".xor" with its part in one step.
    const char *overNames[] = {"cp over a copy", "CipherFile over a .xor"};
    const std::vector<std::string> overCommands[] = {
        {"cp", input, copied}, {self, "--cipher-once", input, ciphered}};
    std::vector<double> overTimes[2];
    for (int round = 0; round < Rounds; ++round) {
        double seconds[2];
        for (int turn = 0; turn < 2; ++turn) {
            int which = (turn + round) % 2;
            ChildResult result = {0, 0, -1};
            if (PrepareRunOver(input, outputs, fileBytes, coldMemory))
                result = RunChild(overCommands[which], which == 1);
            if (result.status != 0) {
                fprintf(stderr, "kestrine_bench: %s failed\n", overNames[which]);
                PrepareRun(input, outputs, fileBytes, coldMemory);
                return;
            }
            seconds[which] = result.seconds;
            overTimes[which].push_back(result.seconds);
        }
        printf("%s MiB round %d over existing outputs: cp %.3f s, "
               "CipherFile %.3f s\n",
               tag.c_str(), round + 1, seconds[0], seconds[1]);
        fflush(stdout);
    }
    PrepareRun(input, outputs, fileBytes, coldMemory);
    double copyOver = Median(overTimes[0]), cipherOver = Median(overTimes[1]);
    printf("%s MiB over existing outputs, median of %d rounds: cp %.3f s, "
           "CipherFile %.3f s; CipherFile / cp: %.2f\n\n",
           tag.c_str(), Rounds, copyOver, cipherOver, cipherOver / copyOver);
    fflush(stdout);
}

} // namespace

void RunFileBenchmarks(const std::string &self, const std::string &folder,
                       bool coldMemory)
{
    mkdir(folder.c_str(), 0700);
    const char *only = getenv("KESTRINE_BENCH_FILE_MIB");
    for (const FileSize &size : Sizes)
        if (only == NULL || atoll(only) == size.bytes / MiB)
            RunFileBenchmark(self, folder, size, coldMemory);
}
