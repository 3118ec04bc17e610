// File operations when the system fails them halfway: a file size limit, a
// full disk, an input cut short or rewritten in place while it is mapped,
// its last write time put back or not. Each must end in one clean "The
// file was not mapped correctly !" with the reason on its second line,
// never in a crash or a signal, with no part file left and a previous
// output exactly as it was.
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <tuple>
#include <thread>

#include "app/texts.h"
#include "cipher/file_cipher.h"
#include "cipher/file_pair.h"
#include "tests/support/child_process.h"
#include "tests/support/program_fixture.h"

namespace {

enum Fault {
    FileSizeLimit,
    FullDisk,
    InputCutShort,
    InputRewritten,
    InputRewrittenTimePutBack
};

// The input's last write time before the work: well before it, so that a
// rewrite within the same clock tick still shows.
const struct timespec InputWrittenLongAgo[2] = {{1000000000, 0},
                                                 {1000000000, 0}};

struct MidwayFailure {
    const char *label;
    Fault fault;
    bool decipher;
    // What the user is told is wrong. An input cut short is either read
    // short or found changed at the end, as the cut falls.
    DWORD reason;
    DWORD otherReason;
};

// Each fault with the body on one thread and with several workers, in
// windows small enough that every worker has some.
class MidwayFailureTest
    : public ProgramTest,
      public ::testing::WithParamInterface<std::tuple<MidwayFailure, DWORD>> {
};

const char PreviousOutput[] = "the previous output, to be kept";

// What went wrong after the operation, or "".
std::string CheckFailedCleanly(int result, const MidwayFailure &c,
                               const std::string &out,
                               const TempFolder &folder, DWORD seed1,
                               DWORD seed2)
{
    if (result != 1)
        return "the operation returned " + std::to_string(result);
    const auto &boxes = headless::MessageBoxes();
    if (boxes.size() != 1 ||
        (boxes[0].text != Told(TextNotMapped, c.reason) &&
         boxes[0].text != Told(TextNotMapped, c.otherReason)))
        return "shown " + std::to_string(boxes.size()) + " boxes, the first '" +
               (boxes.empty() ? std::string() : boxes[0].text) + "'";
    if (folder.Read(out) != PreviousOutput)
        return "the previous output became '" + folder.Read(out).substr(0, 40) +
               "'";
    if (folder.Exists(out + ".part"))
        return "the part file was left behind";
    if (App.Seed1 != seed1 || App.Seed2 != seed2)
        return "the generator moved";
    return "";
}

// The part being written, under its name or, marked to vanish at its
// close, without one: then it is this process's open file in the part's
// folder that has no name there.
int OpenPart(const std::string &part)
{
    int file = open(part.c_str(), O_RDONLY);
    if (file >= 0)
        return file;
    const std::string folder = part.substr(0, part.rfind('/') + 1);
    const std::string unnamed = " (deleted)";
    DIR *descriptors = opendir("/proc/self/fd");
    while (dirent *entry = descriptors ? readdir(descriptors) : nullptr) {
        std::string link = std::string("/proc/self/fd/") + entry->d_name;
        char target[4096];
        ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
        if (length <= 0)
            continue;
        std::string name(target, (size_t)length);
        if (name.compare(0, folder.size(), folder) == 0 &&
            name.size() > unnamed.size() &&
            name.compare(name.size() - unnamed.size(), unnamed.size(),
                         unnamed) == 0) {
            file = open(link.c_str(), O_RDONLY);
            break;
        }
    }
    if (descriptors)
        closedir(descriptors);
    return file;
}

// True once the first bytes written have reached the part. Its length
// tells nothing: the part may be given its whole length before the work.
bool PartHoldsWrittenBytes(const std::string &part)
{
    int file = OpenPart(part);
    if (file < 0)
        return false;
    char start[4096];
    ssize_t count = pread(file, start, sizeof start, 0);
    close(file);
    for (ssize_t i = 0; i < count; ++i)
        if (start[i] != 0)
            return true;
    return false;
}

// Cuts the input short, or rewrites its first bytes in place (and puts
// its last write time back, as a program that hides its change would),
// once the part file holds something, that is while the body is being
// transformed.
void ChangeWhenWriting(Fault fault, const std::string &in,
                       const std::string &part, const std::atomic<bool> &done)
{
    while (!done && !PartHoldsWrittenBytes(part))
        std::this_thread::yield();
    // Either way, when the change comes too late the operation succeeds, and
    // the test says so.
    if (fault == InputCutShort) {
        if (truncate(in.c_str(), 4096) != 0) {
        }
        return;
    }
    int file = open(in.c_str(), O_WRONLY);
    if (file >= 0 && pwrite(file, "rewritten", 9, 0) != 9) {
    }
    if (file >= 0)
        close(file);
    if (fault == InputRewrittenTimePutBack)
        utimensat(AT_FDCWD, in.c_str(), InputWrittenLongAgo, 0);
}

TEST_P(MidwayFailureTest, LeavesNoPartAndThePreviousOutput)
{
    const MidwayFailure &c = std::get<0>(GetParam());
    const DWORD workers = std::get<1>(GetParam());
    const bool inputChanges = c.fault == InputCutShort ||
                              c.fault == InputRewritten ||
                              c.fault == InputRewrittenTimePutBack;
    const size_t length = inputChanges ? 64u << 20 : 1u << 20;
    std::string body = CountingBytes(length);
    folder_.Write("work/in", c.decipher ? std::string("XOR\0abcd", 8) + body
                                        : body);
    mkdir(folder_.Path("small").c_str(), 0700);
    const std::string outName = c.fault == FullDisk ? "small/out" : "work/out";
    const std::string in = folder_.Path("work/in");
    const std::string out = folder_.Path(outName);
    utimensat(AT_FDCWD, in.c_str(), InputWrittenLongAgo, 0);

    ChildReport child = RunInChild([&]() -> std::string {
        if (c.fault == FullDisk && !MountSmallDisk(folder_.Path("small"), "256k"))
            return ChildSkipsText;
        if (c.fault == FileSizeLimit) {
            struct rlimit limit = {64 << 10, 64 << 10};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        folder_.Write(outName, PreviousOutput);
        App.Files.WorkerCount = workers;
        App.Files.WindowBytes = 64 << 10;
        DWORD seed1 = App.Seed1, seed2 = App.Seed2;

        std::atomic<bool> done(false);
        std::thread cutter;
        if (inputChanges)
            cutter = std::thread(ChangeWhenWriting, c.fault, in, out + ".part",
                                 std::cref(done));
        if (c.decipher)
            NoteOutputToReplace(out.c_str());
        int result = c.decipher ? DecipherFile(in.c_str(), out.c_str(), NULL)
                                : CipherFile(in.c_str(), out.c_str(), NULL);
        done = true;
        if (cutter.joinable())
            cutter.join();
        return CheckFailedCleanly(result, c, outName, folder_, seed1, seed2);
    });
    if (child.skipped)
        GTEST_SKIP() << "no mount namespace for a small disk here";
    EXPECT_EQ(child.failure, "");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, MidwayFailureTest,
    ::testing::Combine(
        ::testing::Values(
            MidwayFailure{"CipherPastFileSizeLimit", FileSizeLimit, false,
                          ERROR_DISK_FULL, ERROR_DISK_FULL},
            MidwayFailure{"CipherOntoFullDisk", FullDisk, false,
                          ERROR_DISK_FULL, ERROR_DISK_FULL},
            MidwayFailure{"DecipherOntoFullDisk", FullDisk, true,
                          ERROR_DISK_FULL, ERROR_DISK_FULL},
            MidwayFailure{"CipherInputCutShort", InputCutShort, false,
                          ERROR_HANDLE_EOF, ERROR_FILE_INVALID},
            MidwayFailure{"DecipherInputCutShort", InputCutShort, true,
                          ERROR_HANDLE_EOF, ERROR_FILE_INVALID},
            MidwayFailure{"CipherInputRewrittenInPlace", InputRewritten, false,
                          ERROR_FILE_INVALID, ERROR_FILE_INVALID},
            MidwayFailure{"DecipherInputRewrittenInPlace", InputRewritten,
                          true, ERROR_FILE_INVALID, ERROR_FILE_INVALID},
            MidwayFailure{"CipherInputRewrittenWithItsTimePutBack",
                          InputRewrittenTimePutBack, false,
                          ERROR_FILE_INVALID, ERROR_FILE_INVALID},
            MidwayFailure{"DecipherInputRewrittenWithItsTimePutBack",
                          InputRewrittenTimePutBack, true,
                          ERROR_FILE_INVALID, ERROR_FILE_INVALID}),
        ::testing::Values(1u, 4u)),
    [](const ::testing::TestParamInfo<std::tuple<MidwayFailure, DWORD>> &info) {
        return std::string(std::get<0>(info.param).label) + "With" +
               std::to_string(std::get<1>(info.param)) + "Workers";
    });

} // namespace
