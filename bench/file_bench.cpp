#include <fcntl.h>
#include <limits.h>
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
// work. Over an existing output the outcome is timed, the freeing of the
// old file's blocks coming after it.
struct FileSize {
    long long bytes;
    double target;
};
const FileSize Sizes[] = {{1024 * MiB, 0.45}, {5120 * MiB, 0.45}};
const double OverTarget = 0.30;

struct ChildResult {
    double seconds;
    double outcomeSeconds; // to the outcome's message, from a child that
                           // reports it, else to its end
    long peakKiB;          // only from a child that reports it, see CipherOnce
    int status;
};

double Now()
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// Reads what the child writes, its outcome's message first and its peak
// last, and the time the first of it came, after start.
long ReadReportedPeak(int from, double start, double &outcomeSeconds)
{
    char text[512] = {0};
    size_t length = 0;
    ssize_t count;
    outcomeSeconds = 0;
    while ((count = read(from, text + length, sizeof text - 1 - length)) > 0) {
        if (outcomeSeconds == 0)
            outcomeSeconds = Now() - start;
        length += (size_t)count;
        if (length == sizeof text - 1) { // keep the end, where the peak is
            memmove(text, text + length / 2, length - length / 2);
            length -= length / 2;
        }
    }
    text[length] = '\0';
    while (length > 0 && text[length - 1] == '\n')
        text[--length] = '\0';
    const char *last = strrchr(text, '\n');
    return atol(last != NULL ? last + 1 : text);
}

// Runs a child and times it to its end. The rusage peak of a child counts
// the time before its exec, in this process's memory, so a child that can
// tell its own peak prints it instead. A quiet child's error output goes
// nowhere.
ChildResult RunChild(const std::vector<std::string> &args, bool reportsPeak,
                     bool quiet = false)
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);

    ChildResult result = {0, 0, 0, -1};
    int report[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null",
                                         O_WRONLY, 0);
    if (reportsPeak) {
        if (pipe(report) != 0)
            return result;
        posix_spawn_file_actions_adddup2(&actions, report[1], STDOUT_FILENO);
        // The cipher's message of success tells when the outcome came.
        posix_spawn_file_actions_adddup2(&actions, report[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, report[0]);
        posix_spawn_file_actions_addclose(&actions, report[1]);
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
        result.peakKiB = ReadReportedPeak(report[0], start,
                                          result.outcomeSeconds);
        close(report[0]);
    }
    int status = 0;
    waitpid(child, &status, 0);
    result.seconds = Now() - start;
    if (!reportsPeak || result.outcomeSeconds == 0)
        result.outcomeSeconds = result.seconds;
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

// KESTRINE_BENCH_WORKERS, KESTRINE_BENCH_WINDOW_KIB and
// KESTRINE_BENCH_BUFFER_KIB choose the body's workers, window and buffer,
// for the scaling and the choice of the sizes.
int CipherOnce(const char *in, const char *out)
{
    App.MaskedOwnerKey = 0x12345678u;
    const char *workers = getenv("KESTRINE_BENCH_WORKERS");
    if (workers != NULL && *workers != '\0')
        App.Files.WorkerCount = (DWORD)atoi(workers);
    const char *buffer = getenv("KESTRINE_BENCH_BUFFER_KIB");
    if (buffer != NULL)
        App.Files.BufferBytes = (DWORD)atoi(buffer) << 10;
    const char *window = getenv("KESTRINE_BENCH_WINDOW_KIB");
    if (window != NULL)
        App.Files.WindowBytes = (DWORD)atoi(window) << 10;
    int result = CipherFile(in, out, NULL);
    printf("%ld\n", OwnPeakKiB());
    return result;
}

namespace {

struct Contender {
    std::string name;
    std::vector<std::string> command;
    bool isCipher;
    bool quiet;
};

// The program with that many workers (0: as many as it chooses).
Contender CipherWith(const std::string &self, int workers,
                     const std::string &input, const std::string &ciphered)
{
    std::string name = workers == 0 ? "CipherFile"
                                    : "CipherFile, " + std::to_string(workers) +
                                          (workers == 1 ? " worker" : " workers");
    return {name,
            {"env", "KESTRINE_BENCH_WORKERS=" + std::to_string(workers), self,
             "--cipher-once", input, ciphered},
            true,
            false};
}

// The Linux program as a user runs it from a terminal, timed from its start
// to its end, with a key store of its own that a first run makes.
Contender CommandLine(const std::string &program, const std::string &folder,
                      const std::string &input)
{
    // The desktop's rules ignore a relative XDG_CONFIG_HOME.
    char absolute[PATH_MAX];
    if (realpath(folder.c_str(), absolute) == NULL)
        snprintf(absolute, sizeof absolute, "%s", folder.c_str());
    const std::string config =
        "XDG_CONFIG_HOME=" + std::string(absolute) + "/config";
    const std::string first = folder + "/first-start";
    int file = open(first.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (file >= 0)
        close(file);
    RunChild({"env", config, program, "--cipher", first}, false, true);
    unlink(first.c_str());
    unlink((first + ".xor").c_str());
    return {"kestrine --cipher",
            {"env", config, program, "--cipher", input},
            false,
            true};
}

// Rounds of the contenders in turns, each taking its turn at going first so
// that none always meets what another left behind; over existing outputs
// when over. The medians, in seconds to the outcome, or empty on failure.
std::vector<double> RunRounds(const std::vector<Contender> &contenders,
                              const std::string &input,
                              const std::vector<std::string> &outputs,
                              long long fileBytes, bool coldMemory, bool over,
                              const std::string &tag, long &peakKiB)
{
    const size_t count = contenders.size();
    std::vector<std::vector<double>> times(count);
    for (int round = 0; round < Rounds; ++round) {
        std::string line;
        for (size_t turn = 0; turn < count; ++turn) {
            size_t which = (turn + round) % count;
            ChildResult result = {0, 0, 0, -1};
            bool ready = true;
            if (over)
                ready = PrepareRunOver(input, outputs, fileBytes, coldMemory);
            else
                PrepareRun(input, outputs, fileBytes, coldMemory);
            if (ready)
                result = RunChild(contenders[which].command,
                                  contenders[which].isCipher,
                                  contenders[which].quiet);
            if (result.status != 0) {
                fprintf(stderr, "kestrine_bench: %s failed\n",
                        contenders[which].name.c_str());
                PrepareRun(input, outputs, fileBytes, coldMemory);
                return {};
            }
            times[which].push_back(result.outcomeSeconds);
            if (contenders[which].isCipher)
                peakKiB = std::max(peakKiB, result.peakKiB);
        }
        for (size_t which = 0; which < count; ++which) {
            char part[160];
            snprintf(part, sizeof part, "%s%s %.3f s", which ? ", " : "",
                     contenders[which].name.c_str(), times[which].back());
            line += part;
        }
        printf("%s MiB round %d%s: %s\n", tag.c_str(), round + 1,
               over ? " over existing outputs" : "", line.c_str());
        fflush(stdout);
    }
    PrepareRun(input, outputs, fileBytes, coldMemory);
    std::vector<double> medians;
    for (const std::vector<double> &each : times)
        medians.push_back(Median(each));
    return medians;
}

void PrintMedians(const std::vector<Contender> &contenders,
                  const std::vector<double> &medians, const std::string &what)
{
    printf("\n%s, median of %d rounds:", what.c_str(), Rounds);
    for (size_t i = 0; i < medians.size(); ++i)
        printf("%s %s %.3f s (%.2f x %s)", i ? "," : "",
               contenders[i].name.c_str(), medians[i], medians[i] / medians[0],
               contenders[0].name.c_str());
    printf("\n");
}

// One size: cp, the program as it chooses its workers and the program on
// one thread (a machine with one processor), fresh and over existing
// outputs; with KESTRINE_BENCH_SCALING=1, also 1, 2, 3 and 4 workers.
void RunFileBenchmark(const std::string &self, const std::string &program,
                      const std::string &folder, const FileSize &size,
                      bool coldMemory)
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
    const Contender cp = {"cp", {"cp", input, copied}, false, false};

    long peakKiB = 0;
    std::vector<Contender> fresh = {cp, CipherWith(self, 0, input, ciphered),
                                    CipherWith(self, 1, input, ciphered)};
    if (!program.empty())
        fresh.push_back(CommandLine(program, folder, input));
    std::vector<double> medians = RunRounds(fresh, input, outputs, fileBytes,
                                            coldMemory, false, tag, peakKiB);
    if (medians.empty())
        return;
    PrintMedians(fresh, medians,
                 tag + " MiB file in the page cache, " +
                     (coldMemory ? "cold" : "backed") + " free memory");
    printf("%s MiB: CipherFile / cp: %.2f (target at most %.2f)\n",
           tag.c_str(), medians[1] / medians[0], size.target);
    if (!program.empty())
        printf("%s MiB: kestrine --cipher, started and ended, / cp: %.2f\n",
               tag.c_str(), medians[3] / medians[0]);
    printf("%s MiB: CipherFile peak resident memory: %ld MiB (target at most "
           "128)\n\n",
           tag.c_str(), peakKiB / 1024);
    fflush(stdout);

    // Over existing outputs: cp truncates the old copy and writes it again,
    // the cipher replaces the old ".xor" with its part in one step, and its
    // outcome comes before the old file's blocks are freed.
    std::vector<Contender> over = {{"cp over a copy", cp.command, false, false},
                                   CipherWith(self, 0, input, ciphered)};
    over[1].name = "CipherFile over a .xor, to its outcome";
    medians = RunRounds(over, input, outputs, fileBytes, coldMemory, true, tag,
                        peakKiB);
    if (medians.empty())
        return;
    PrintMedians(over, medians, tag + " MiB over existing outputs");
    printf("%s MiB over existing outputs: CipherFile / cp: %.2f (target at "
           "most %.2f)\n\n",
           tag.c_str(), medians[1] / medians[0], OverTarget);
    fflush(stdout);

    const char *scaling = getenv("KESTRINE_BENCH_SCALING");
    if (scaling == NULL || strcmp(scaling, "1") != 0)
        return;
    std::vector<Contender> workers = {cp};
    for (int count : {1, 2, 3, 4})
        workers.push_back(CipherWith(self, count, input, ciphered));
    medians = RunRounds(workers, input, outputs, fileBytes, coldMemory, false,
                        tag, peakKiB);
    if (!medians.empty())
        PrintMedians(workers, medians, tag + " MiB, the workers' scaling");
    printf("\n");
    fflush(stdout);
}

} // namespace

void RunFileBenchmarks(const std::string &self, const std::string &program,
                       const std::string &folder, bool coldMemory)
{
    mkdir(folder.c_str(), 0700);
    const char *only = getenv("KESTRINE_BENCH_FILE_MIB");
    for (const FileSize &size : Sizes)
        if (only == NULL || atoll(only) == size.bytes / MiB)
            RunFileBenchmark(self, program, folder, size, coldMemory);
}
