// WriteFile, with large writes in a row written behind the caller by helper
// threads: the file must look to every later call as if each write had been
// made at once, and a failure behind must reach the caller.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "platform/win32.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

namespace {

const DWORD ReadWrite = GENERIC_READ | GENERIC_WRITE;
const size_t MiB = 1024 * 1024;

HANDLE OpenForWriting(const std::string &name)
{
    return CreateFileA(name.c_str(), ReadWrite,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_ARCHIVE, NULL);
}

std::string Pattern(size_t length, unsigned seed)
{
    std::string bytes(length, '\0');
    for (size_t i = 0; i < length; ++i)
        bytes[i] = (char)((i * 131 + seed) ^ (i >> 12));
    return bytes;
}

bool WriteAll(HANDLE file, const std::string &bytes)
{
    DWORD written = 0;
    return WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written,
                     NULL) &&
           written == bytes.size();
}

class WriteFileTest : public ::testing::Test {
protected:
    TempFolder folder_;
};

// Small and large pieces, across the slabs the writes behind are gathered
// in, are seen whole by every other call before the handle is closed.
TEST_F(WriteFileTest, WritesInARowAreSeenAsIfMadeAtOnce)
{
    const size_t pieces[] = {10, 100 * 1024, 3 * MiB + 7, 70000, 5, 2 * MiB};
    HANDLE file = OpenForWriting(folder_.Path("out"));
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    std::string expected;
    unsigned seed = 1;
    for (size_t length : pieces) {
        std::string piece = Pattern(length, seed++);
        ASSERT_TRUE(WriteAll(file, piece)) << length;
        expected += piece;
    }

    EXPECT_EQ(SetFilePointer(file, 0, NULL, FILE_CURRENT),
              (DWORD)expected.size());
    DWORD high = 1;
    EXPECT_EQ(GetFileSize(file, &high), (DWORD)expected.size());
    EXPECT_EQ(high, 0u);

    HANDLE reader = CreateFileA(folder_.Path("out").c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                OPEN_EXISTING, FILE_ATTRIBUTE_ARCHIVE, NULL);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    std::string seen(expected.size(), '\0');
    DWORD read = 0;
    EXPECT_TRUE(ReadFile(reader, &seen[0], (DWORD)seen.size(), &read, NULL));
    EXPECT_EQ(read, (DWORD)expected.size());
    EXPECT_TRUE(seen == expected);
    CloseHandle(reader);

    // A write after a move of the pointer lands where it was moved to.
    SetFilePointer(file, 100, NULL, FILE_BEGIN);
    std::string patch = Pattern(200 * 1024, 99);
    ASSERT_TRUE(WriteAll(file, patch));
    expected.replace(100, patch.size(), patch);
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_TRUE(folder_.Read("out") == expected);
}

// The only call left to tell a failure behind is CloseHandle.
TEST_F(WriteFileTest, CloseReportsAFailureBehind)
{
    std::string disk = folder_.Path("disk");
    ASSERT_EQ(mkdir(disk.c_str(), 0700), 0);
    ChildReport child = RunInChild([&]() -> std::string {
        if (!MountSmallDisk(disk, "1m"))
            return ChildSkipsText;
        HANDLE file = OpenForWriting(disk + "/out");
        if (file == INVALID_HANDLE_VALUE)
            return "the file could not be created";
        if (!WriteAll(file, Pattern(MiB + MiB / 2, 3)))
            return "the first write failed at once";
        SetLastError(ERROR_SUCCESS);
        if (CloseHandle(file))
            return "CloseHandle reported success";
        if (GetLastError() != ERROR_DISK_FULL)
            return "error " + std::to_string(GetLastError());
        return "";
    });
    if (child.skipped)
        GTEST_SKIP() << "no mount namespace allowed here";
    EXPECT_EQ(child.failure, "");
}

// A child forked while writes are behind a file has no helpers of its own
// until it writes behind itself.
TEST_F(WriteFileTest, ForkedChildWritesBehindToo)
{
    HANDLE file = OpenForWriting(folder_.Path("parent"));
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    std::string parent = Pattern(3 * MiB, 5), own = Pattern(3 * MiB, 6);
    ASSERT_TRUE(WriteAll(file, parent));
    std::string path = folder_.Path("child");
    ChildReport child = RunInChild([&]() -> std::string {
        HANDLE mine = OpenForWriting(path);
        if (mine == INVALID_HANDLE_VALUE || !WriteAll(mine, own) ||
            !CloseHandle(mine))
            return "the child's writes failed";
        return "";
    });
    EXPECT_EQ(child.failure, "");
    EXPECT_TRUE(folder_.Read("child") == own);
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_TRUE(folder_.Read("parent") == parent);
}

} // namespace
