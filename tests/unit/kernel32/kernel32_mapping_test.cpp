// File mappings and views: growth with real blocks, the refusals Windows
// makes, and faults that must never end the program.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/win32.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

namespace {

const DWORD ReadWrite = GENERIC_READ | GENERIC_WRITE;
const SIZE_T MiB = 1024 * 1024;

// Requires the file to exist and shares it for reading only, so another open that asks for write
// access through CreateFileA would be refused while this handle is open.
HANDLE OpenInput(const std::string &name)
{
    return CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL,
                       OPEN_EXISTING, FILE_ATTRIBUTE_ARCHIVE, NULL);
}

// Keeps the contents of a file that is already there: creation is tried first, and the second
// open, which does not truncate, follows only on ERROR_FILE_EXISTS. Other failures are returned
// with their last error intact.
HANDLE OpenOutput(const std::string &name)
{
    HANDLE file = CreateFileA(name.c_str(), ReadWrite, FILE_SHARE_WRITE, NULL,
                              CREATE_NEW, FILE_ATTRIBUTE_ARCHIVE, NULL);
    if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS)
        file = CreateFileA(name.c_str(), ReadWrite, FILE_SHARE_WRITE, NULL,
                           OPEN_EXISTING, FILE_ATTRIBUTE_ARCHIVE, NULL);
    return file;
}

// Splits the size into the two halves the call takes; 4 GiB + 1 becomes high 1, low 1. A size of 0
// means the file's present length. Failure is NULL here, unlike the INVALID_HANDLE_VALUE of the
// file opens.
HANDLE MapForWriting(HANDLE file, unsigned long long size)
{
    return CreateFileMappingA(file, NULL, PAGE_READWRITE, (DWORD)(size >> 32),
                              (DWORD)size, NULL);
}

// st_blocks counts 512-byte units whatever the file system's block size, so this shows the space
// really held, which for a sparse file is less than its length. The -1 on failure fails a
// comparison with an expected minimum.
long long AllocatedBytes(const std::string &path)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return -1;
    return (long long)info.st_blocks * 512;
}

class MappingTest : public ::testing::Test {
protected:
    TempFolder folder_;
};

// --- creating mappings ----------------------------------------------------

TEST_F(MappingTest, LargerSizeGrowsTheFileWithRealBlocks)
{
    folder_.Write("out", "abc");
    HANDLE file = OpenOutput(folder_.Path("out"));
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    HANDLE mapping = MapForWriting(file, 8 * MiB);
    ASSERT_NE(mapping, (HANDLE)NULL) << GetLastError();
    EXPECT_EQ(folder_.Size("out"), (long long)(8 * MiB));
    // The length alone would also be right for a sparse file; the block count shows that the space
    // was taken when the mapping was made.
    EXPECT_GE(AllocatedBytes(folder_.Path("out")), (long long)(8 * MiB));

    BYTE *view = (BYTE *)MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    ASSERT_NE(view, nullptr);
    // The explicit length keeps the zero byte in the comparison: "abc" is the old content and the
    // fourth byte the first one added by the growth.
    EXPECT_EQ(std::string((char *)view, 4), std::string("abc\0", 4));
    // Writing the very last byte shows that the view reaches the end of the grown file, since a
    // length of 0 asked for the whole mapping.
    view[8 * MiB - 1] = 'z';
    EXPECT_TRUE(UnmapViewOfFile(view));
    EXPECT_TRUE(CloseHandle(mapping));
    EXPECT_TRUE(CloseHandle(file));
    std::string bytes = folder_.Read("out");
    EXPECT_EQ(bytes.substr(0, 3), "abc");
    EXPECT_EQ(bytes.back(), 'z');
}

TEST_F(MappingTest, SmallerSizeNeverShrinksTheFile)
{
    folder_.Write("out", std::string(100, 'o'));
    HANDLE file = OpenOutput(folder_.Path("out"));
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The file holds 100 bytes and the mapping asks for 10; a mapping size is a minimum for the
    // file, not a new length.
    HANDLE mapping = MapForWriting(file, 10);
    ASSERT_NE(mapping, (HANDLE)NULL);
    EXPECT_EQ(folder_.Size("out"), 100);
    CloseHandle(mapping);
    CloseHandle(file);
}

TEST_F(MappingTest, ProtectionMustMatchTheFilesAccess)
{
    folder_.Write("in", "input bytes");
    HANDLE file = OpenInput(folder_.Path("in"));
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Size 0 asks for no growth, so the only thing left to refuse is write protection on a handle
    // opened for reading.
    EXPECT_EQ(MapForWriting(file, 0), (HANDLE)NULL);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);

    // A read-only mapping can neither grow its file nor give write views.
    EXPECT_EQ(CreateFileMappingA(file, NULL, PAGE_READONLY, 0, 4096, NULL),
              (HANDLE)NULL);
    EXPECT_EQ(folder_.Size("in"), 11);
    HANDLE mapping = CreateFileMappingA(file, NULL, PAGE_READONLY, 0, 0, NULL);
    ASSERT_NE(mapping, (HANDLE)NULL);
    // FILE_MAP_ALL_ACCESS includes writing, so it is refused like FILE_MAP_WRITE. The read view
    // made afterwards shows that the refusals did not spoil the mapping.
    EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0), nullptr);
    const char *view = (const char *)MapViewOfFile(mapping, FILE_MAP_READ, 0,
                                                   0, 0);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::string(view, 11), "input bytes");
    EXPECT_TRUE(UnmapViewOfFile(view));
    CloseHandle(mapping);
    CloseHandle(file);
}

struct HugeSizeCase {
    DWORD high, low;
};

class HugeMappingTest : public ::testing::TestWithParam<HugeSizeCase> {
protected:
    TempFolder folder_;
};

TEST_P(HugeMappingTest, FailsCleanlyAndLeavesTheFile)
{
    folder_.Write("out", "abc");
    HANDLE file = OpenOutput(folder_.Path("out"));
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(CreateFileMappingA(file, NULL, PAGE_READWRITE, GetParam().high,
                                 GetParam().low, NULL),
              (HANDLE)NULL);
    // The particular error is left open, since the sizes may be refused at different stages. What
    // matters is that there is one and that the three bytes are still there.
    EXPECT_NE(GetLastError(), (DWORD)ERROR_SUCCESS);
    EXPECT_EQ(folder_.Read("out"), "abc");
    CloseHandle(file);
}

// As signed 64-bit offsets the first two sizes are negative: -1 and the lowest value. The third is
// 2 to the power 56, which stays positive and so gets past a check of the sign alone.
INSTANTIATE_TEST_SUITE_P(Sizes, HugeMappingTest,
                         ::testing::Values(HugeSizeCase{0xFFFFFFFFu,
                                                        0xFFFFFFFFu},
                                           HugeSizeCase{0x80000000u, 0},
                                           HugeSizeCase{0x01000000u, 0}));

TEST_F(MappingTest, ViewsMayStartOnSixtyFourKilobyteBoundaries)
{
    std::string bytes(128 * 1024, 'a');
    // The only 'b' stands at offset 65536, so the first byte of the view tells whether the offset
    // was applied.
    bytes[64 * 1024] = 'b';
    folder_.Write("in", bytes);
    HANDLE file = OpenInput(folder_.Path("in"));
    HANDLE mapping = CreateFileMappingA(file, NULL, PAGE_READONLY, 0, 0, NULL);
    ASSERT_NE(mapping, (HANDLE)NULL);
    const char *view =
        (const char *)MapViewOfFile(mapping, FILE_MAP_READ, 0, 64 * 1024, 16);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view[0], 'b');
    EXPECT_TRUE(UnmapViewOfFile(view));
    // 4096 is a page boundary, which mmap would take on a system with 4 KiB pages, but not a
    // multiple of 64 KiB, so the stricter Windows rule has to be checked separately.
    EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 4096, 0), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_MAPPED_ALIGNMENT);
    // One byte more than the file holds: a view may not reach past the end of its mapping.
    EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, bytes.size() + 1),
              nullptr);
    CloseHandle(mapping);
    CloseHandle(file);
}

// A window of a file larger than 4 GiB, placed by both halves of its offset.
TEST_F(MappingTest, ViewsReachPastFourGibibytes)
{
    const unsigned long long length = (5ull << 30) + 10;
    std::string path = folder_.Path("sparse");
    folder_.Write("sparse", "");
    // truncate sets the length without writing data, so a file of over 5 GiB needs next to no disk
    // space where sparse files are supported.
    ASSERT_EQ(truncate(path.c_str(), (off_t)length), 0);
    int descriptor = open(path.c_str(), O_WRONLY);
    ASSERT_GE(descriptor, 0);
    // The view below starts at high 1, low 65536, that is 4 GiB + 65536, so the text lies 5 bytes
    // into it. If the high half were lost, the view would show zeros from offset 65536 instead.
    ASSERT_EQ(pwrite(descriptor, "past", 4, (off_t)((4ull << 30) + 65536 + 5)),
              4);
    close(descriptor);

    HANDLE file = OpenInput(path);
    HANDLE mapping = CreateFileMappingA(file, NULL, PAGE_READONLY, 0, 0, NULL);
    ASSERT_NE(mapping, (HANDLE)NULL);
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    EXPECT_EQ(system.dwAllocationGranularity, 65536u);
    const char *view = (const char *)MapViewOfFile(mapping, FILE_MAP_READ, 1,
                                                   65536, 4096);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::string(view + 5, 4), "past");
    EXPECT_TRUE(UnmapViewOfFile(view));
    CloseHandle(mapping);
    CloseHandle(file);
}

// --- what a mapping keeps -------------------------------------------------

TEST_F(MappingTest, ViewsAreReleasedOnceOnly)
{
    folder_.Write("in", "input bytes");
    HANDLE file = OpenInput(folder_.Path("in"));
    HANDLE mapping = CreateFileMappingA(file, NULL, PAGE_READONLY, 0, 0, NULL);
    LPVOID view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(UnmapViewOfFile(view));
    // The address stops being a view with its first release, so the second must fail rather than
    // unmap whatever may have been placed there since.
    EXPECT_FALSE(UnmapViewOfFile(view));
    EXPECT_FALSE(UnmapViewOfFile(NULL));
    EXPECT_TRUE(CloseHandle(mapping));
    EXPECT_FALSE(CloseHandle(mapping));
    CloseHandle(file);
}

// --- faults that must not end the program ---------------------------------

struct CutCase {
    off_t cutTo;
};

// The parameter is the length in bytes that the input is cut to.
class CutInputTest : public ::testing::TestWithParam<off_t> {
protected:
    TempFolder folder_;
};

// Another process cuts the input short while it is mapped.
TEST_P(CutInputTest, ReadsOnAsZerosAndReportsTheViewDamaged)
{
    const size_t length = 64 * 4096;
    std::string input(length, 'i');
    folder_.Write("in", input);
    HANDLE file = OpenInput(folder_.Path("in"));
    HANDLE mapping = CreateFileMappingA(file, NULL, PAGE_READONLY, 0, 0, NULL);
    const BYTE *view =
        (const BYTE *)MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    ASSERT_NE(view, nullptr);

    off_t cutTo = GetParam();
    // A separate descriptor, outside the mapping code's knowledge, plays the other process.
    int other = open(folder_.Path("in").c_str(), O_RDWR);
    ASSERT_GE(other, 0);
    ASSERT_EQ(ftruncate(other, cutTo), 0);
    close(other);

    // Touching a mapped page that lies wholly past the end of its file raises SIGBUS. The loop can
    // finish only if such faults are caught and zeros put in place. A byte that is neither 'i' nor
    // 0 is counted in neither total, so the sums below would expose it.
    size_t kept = 0, zeros = 0;
    for (size_t i = 0; i < length; ++i) {
        if (view[i] == 'i')
            ++kept;
        else if (view[i] == 0)
            ++zeros;
    }
    EXPECT_EQ(kept, (size_t)cutTo);
    EXPECT_EQ(zeros, length - (size_t)cutTo);

    // Reading gave no sign of the damage, so the failed release is where the caller learns that
    // the zeros were not file content. The mapping and the file must still close normally.
    EXPECT_FALSE(UnmapViewOfFile(view));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_INVALID);
    EXPECT_TRUE(CloseHandle(mapping));
    EXPECT_TRUE(CloseHandle(file));
}

// Zero makes the first page fault. 6000 ends inside the second page: bytes 4096 to 5999 remain,
// the kernel zeroes the rest up to 8191, and faults start at 8192. The last length ends exactly on
// a page boundary and leaves 24 of the 64 pages to fault.
INSTANTIATE_TEST_SUITE_P(Lengths, CutInputTest,
                         ::testing::Values((off_t)0, (off_t)6000,
                                           (off_t)(40 * 4096)));

TEST_F(MappingTest, UndamagedViewsStillReleaseCleanlyAfterAFault)
{
    folder_.Write("cut", std::string(8 * 4096, 'c'));
    folder_.Write("whole", std::string(8 * 4096, 'w'));
    HANDLE cutFile = OpenInput(folder_.Path("cut"));
    HANDLE wholeFile = OpenInput(folder_.Path("whole"));
    HANDLE cutMapping =
        CreateFileMappingA(cutFile, NULL, PAGE_READONLY, 0, 0, NULL);
    HANDLE wholeMapping =
        CreateFileMappingA(wholeFile, NULL, PAGE_READONLY, 0, 0, NULL);
    const BYTE *cut =
        (const BYTE *)MapViewOfFile(cutMapping, FILE_MAP_READ, 0, 0, 0);
    const BYTE *whole =
        (const BYTE *)MapViewOfFile(wholeMapping, FILE_MAP_READ, 0, 0, 0);
    ASSERT_NE(cut, nullptr);
    ASSERT_NE(whole, nullptr);
    ASSERT_EQ(truncate(folder_.Path("cut").c_str(), 0), 0);
    // This read causes the fault while both views are mapped. The damage must be recorded against
    // the cut view alone, so the other keeps its bytes and releases with success.
    EXPECT_EQ(cut[5 * 4096], 0);
    EXPECT_EQ(whole[5 * 4096], 'w');
    EXPECT_TRUE(UnmapViewOfFile(whole));
    EXPECT_FALSE(UnmapViewOfFile(cut));
    CloseHandle(cutMapping);
    CloseHandle(wholeMapping);
    CloseHandle(cutFile);
    CloseHandle(wholeFile);
}

// A bus error that is not in one of the views is a real crash.
TEST_F(MappingTest, OtherBusErrorsStillEndTheProcess)
{
    folder_.Write("in", std::string(4 * 4096, 'i'));
    folder_.Write("own", std::string(4 * 4096, 'o'));
    std::string in = folder_.Path("in"), own = folder_.Path("own");
    // The block runs in a child process, so its death does not end the tests. A view is mapped
    // first, then the fault happens in a plain mmap outside it. The volatile pointer keeps the
    // compiler from dropping the unused read, and _exit(0) is reached only if the signal was
    // swallowed, which fails the check.
    EXPECT_EXIT(
        {
            HANDLE file = OpenInput(in);
            HANDLE mapping =
                CreateFileMappingA(file, NULL, PAGE_READONLY, 0, 0, NULL);
            MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
            int descriptor = open(own.c_str(), O_RDWR);
            volatile BYTE *bytes = (volatile BYTE *)mmap(
                NULL, 4 * 4096, PROT_READ, MAP_SHARED, descriptor, 0);
            if (ftruncate(descriptor, 0) == 0)
                (void)bytes[2 * 4096];
            _exit(0);
        },
        ::testing::KilledBySignal(SIGBUS), "");
    // Here the signal is sent rather than caused by a memory access, so there is no faulting
    // address to match with a view; it must still kill the process.
    EXPECT_EXIT(
        {
            HANDLE file = OpenInput(in);
            HANDLE mapping =
                CreateFileMappingA(file, NULL, PAGE_READONLY, 0, 0, NULL);
            MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
            raise(SIGBUS);
            _exit(0);
        },
        ::testing::KilledBySignal(SIGBUS), "");
}

// A file size limit (ulimit -f) is an error to report, not a signal that
// ends the program.
TEST_F(MappingTest, FileSizeLimitFailsTheMappingCleanly)
{
    folder_.Write("out", std::string(1000, 'o'));
    std::string out = folder_.Path("out");
    // The limit applies to the whole process, and an unprivileged one cannot raise its hard limit
    // again, so it is set in a child. Each return value from 10 to 16 names the step that failed.
    int status = StatusOfChild([&out]() {
        struct rlimit limit = {64 * 1024, 64 * 1024};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 10;
        HANDLE file = OpenOutput(out);
        if (file == INVALID_HANDLE_VALUE)
            return 11;
        // 1 MiB is over the 64 KiB limit. The failed growth must leave the file at its 1000 bytes,
        // which the stat below checks.
        if (MapForWriting(file, MiB) != NULL)
            return 12;
        if (GetLastError() != ERROR_DISK_FULL)
            return 13;
        struct stat info;
        if (stat(out.c_str(), &info) != 0 || info.st_size != 1000)
            return 14;
        LONG high = 0;
        // The pointer may be moved past the limit, since that changes nothing in the file;
        // SetEndOfFile is the call that has to fail.
        SetFilePointer(file, (LONG)MiB, &high, FILE_BEGIN);
        if (SetEndOfFile(file) || GetLastError() != ERROR_DISK_FULL)
            return 15;
        // Within the limit all is as usual.
        if (MapForWriting(file, 32 * 1024) == NULL)
            return 16;
        return 0;
    });
    EXPECT_TRUE(ChildExitedWith(status, 0))
        << DescribeStatus(status);
    // The last mapping in the child grew the file from 1000 bytes to 32 KiB, and the failed
    // attempts at 1 MiB left no trace in the length.
    EXPECT_EQ(folder_.Size("out"), 32 * 1024);
}


// The ways a file meets a full disk, each of which must fail cleanly and
// give the blocks of the failed attempt back.
struct FullDiskCase {
    const char *label;
    // Fills out on a 1 MiB disk; returns what went wrong, or "".
    std::string (*fill)(HANDLE file, const std::string &out);
};

// A mapping grows its file with real blocks up front, or not at all.
std::string GrowAMapping(HANDLE file, const std::string &out)
{
    if (MapForWriting(file, 4 * MiB) != NULL)
        return "a 4 MiB mapping was made";
    if (GetLastError() != ERROR_DISK_FULL)
        return "error " + std::to_string(GetLastError());
    struct stat info;
    if (stat(out.c_str(), &info) != 0 || info.st_size != 0 ||
        info.st_blocks != 0)
        return "the failed growth left the file changed";
    // Half the disk is asked for, so this succeeds only if the failed 4 MiB attempt gave back the
    // blocks it had taken.
    HANDLE mapping = MapForWriting(file, 512 * 1024);
    if (mapping == NULL)
        return "the blocks of the failed attempt were not given back";
    BYTE *view = (BYTE *)MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    if (view == NULL)
        return "no view of the smaller mapping";
    // Writing the whole view checks that its blocks are really there; a page without one would
    // fault and make the release below fail.
    memset(view, 'x', 512 * 1024);
    if (!UnmapViewOfFile(view))
        return "the smaller view was damaged";
    CloseHandle(mapping);
    return "";
}

// A file that was already long enough has no blocks yet: the disk fills
// while its view is written.
std::string WriteAView(HANDLE file, const std::string &)
{
    LONG high = 0;
    // The length may exceed the 1 MiB disk because no blocks are taken yet. The mapping of size 0
    // then covers all 4 MiB without growing the file, so the shortage is not met until the view is
    // written.
    SetFilePointer(file, (LONG)(4 * MiB), &high, FILE_BEGIN);
    if (!SetEndOfFile(file))
        return "the file could not be made 4 MiB long";
    HANDLE mapping = MapForWriting(file, 0);
    BYTE *view = mapping == NULL ? NULL
                                 : (BYTE *)MapViewOfFile(
                                       mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    if (view == NULL)
        return "no view";
    // Stores to pages that the full disk cannot back raise SIGBUS. memset must nevertheless run to
    // its end, and the loss is reported by UnmapViewOfFile, with the same error as for an input
    // cut short.
    memset(view, 'x', 4 * MiB);
    if (UnmapViewOfFile(view))
        return "the view was released as if all was written";
    if (GetLastError() != ERROR_FILE_INVALID)
        return "error " + std::to_string(GetLastError());
    CloseHandle(mapping);
    return "";
}

// A write that meets the full disk fails with ERROR_DISK_FULL.
std::string WriteInPieces(HANDLE file, const std::string &)
{
    std::string piece(256 * 1024, 'w');
    bool failed = false;
    // The bound of 64 pieces of 256 KiB, 16 MiB in all, keeps the loop finite if no write ever
    // fails. Four pieces already amount to the full 1 MiB, and the loop stops at the first failure
    // so that its last error can be read.
    for (int i = 0; i < 64 && !failed; ++i) {
        DWORD written = 0;
        failed = !WriteFile(file, piece.data(), (DWORD)piece.size(), &written,
                            NULL);
    }
    if (!failed)
        return "16 MiB were written onto a 1 MiB disk";
    if (GetLastError() != ERROR_DISK_FULL)
        return "error " + std::to_string(GetLastError());
    return "";
}

class FullDiskTest : public ::testing::TestWithParam<FullDiskCase> {
protected:
    TempFolder folder_;
};

TEST_P(FullDiskTest, FailsCleanly)
{
    std::string disk = folder_.Path("disk");
    ASSERT_EQ(mkdir(disk.c_str(), 0700), 0);
    auto fill = GetParam().fill;
    // The small disk is mounted in a child, and the outcome comes back as text: empty for success,
    // otherwise what went wrong. Where the mount is not permitted, the child returns
    // ChildSkipsText and the test is skipped instead of failed.
    ChildReport child = RunInChild([&]() -> std::string {
        if (!MountSmallDisk(disk, "1m"))
            return ChildSkipsText;
        std::string out = disk + "/out";
        HANDLE file = OpenOutput(out);
        if (file == INVALID_HANDLE_VALUE)
            return "the output could not be opened";
        // The fill functions may return early with their mappings still open; the file handle is
        // closed here in either case.
        std::string failure = fill(file, out);
        CloseHandle(file);
        return failure;
    });
    if (child.skipped)
        GTEST_SKIP() << "no mount namespace allowed here";
    EXPECT_EQ(child.failure, "");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, FullDiskTest,
    ::testing::Values(FullDiskCase{"GrowAMapping", GrowAMapping},
                      FullDiskCase{"WriteAView", WriteAView},
                      FullDiskCase{"WriteInPieces", WriteInPieces}),
    [](const ::testing::TestParamInfo<FullDiskCase> &info) {
        return std::string(info.param.label);
    });

} // namespace
