// WriteFile, with large writes in a row written behind the caller through
// io_uring: the file must look to every later call as if each write had been
// made at once, and a failure behind must reach the caller. Where the kernel
// refuses io_uring (KESTRINE_PLAIN_WRITES stands in for that), the writes are
// made at once.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <functional>
#include <string>

#include "platform/win32.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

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

// The two ways of writing; a child of a fork makes its own ring, so a child
// that sets the switch first writes plainly.
enum WritePath { Behind, Plain };

void ChooseInChild(WritePath path)
{
    if (path == Plain)
        setenv("KESTRINE_PLAIN_WRITES", "1", 1);
}

const char *NameOf(WritePath path)
{
    return path == Behind ? "behind" : "plain";
}

// Writes 256 KiB pieces, as the program does, until a call fails or
// `bytes` are written; returns the error of the failing call, or
// ERROR_SUCCESS, and the count of calls that succeeded.
DWORD WriteUntilFailure(HANDLE file, size_t bytes, int &succeeded)
{
    std::string piece = Pattern(256 * 1024, 7);
    succeeded = 0;
    for (size_t done = 0; done < bytes; done += piece.size()) {
        SetLastError(ERROR_SUCCESS);
        if (!WriteAll(file, piece))
            return GetLastError();
        ++succeeded;
    }
    return ERROR_SUCCESS;
}

// A full disk or a file size limit is a failure of a call, never a signal;
// once a write failed behind, every later WriteFile, SetEndOfFile and
// CloseHandle of the handle reports it. A plain write reports it at once,
// and only that write fails.
TEST_F(WriteFileTest, AFailureIsReportedByEveryLaterCallOfTheHandle)
{
    enum Limit { FullDisk, SizeLimit };
    struct Case {
        WritePath path;
        Limit limit;
    };
    const Case cases[] = {
        {Behind, FullDisk}, {Plain, FullDisk},
        {Behind, SizeLimit}, {Plain, SizeLimit}};
    std::string disk = folder_.Path("disk");
    ASSERT_EQ(mkdir(disk.c_str(), 0700), 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(NameOf(c.path)) +
                     (c.limit == FullDisk ? ", full disk" : ", size limit"));
        ChildReport child = RunInChild([&]() -> std::string {
            ChooseInChild(c.path);
            std::string where = folder_.Path("limited");
            if (c.limit == FullDisk) {
                if (!MountSmallDisk(disk, "1m"))
                    return ChildSkipsText;
                where = disk + "/out";
            } else {
                struct rlimit limit = {MiB, MiB};
                if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                    return "no file size limit";
            }
            HANDLE file = OpenForWriting(where);
            if (file == INVALID_HANDLE_VALUE)
                return "the file could not be created";
            int succeeded = 0;
            DWORD error = WriteUntilFailure(file, 8 * MiB, succeeded);
            // Behind, a busy machine may take every piece before the first
            // failure comes back; the handle's next call that waits for the
            // writes reports it then.
            if (c.path == Behind && error == ERROR_SUCCESS &&
                !SetEndOfFile(file))
                error = GetLastError();
            if (error != ERROR_DISK_FULL)
                return "the writes ended with error " + std::to_string(error);
            if (WriteAll(file, Pattern(100, 1)) ||
                GetLastError() != ERROR_DISK_FULL)
                return "a later small write did not fail";
            if (c.path == Plain) {
                // Reported at once, as on Windows: 1 MiB takes four pieces,
                // and the handle itself is sound.
                if (succeeded > 4)
                    return std::to_string(succeeded) + " plain writes passed";
                if (!SetEndOfFile(file) || !CloseHandle(file))
                    return "the handle failed after a plain write failed";
                return "";
            }
            if (SetEndOfFile(file) || GetLastError() != ERROR_DISK_FULL)
                return "SetEndOfFile did not fail";
            if (CloseHandle(file) || GetLastError() != ERROR_DISK_FULL)
                return "CloseHandle did not fail";
            return "";
        });
        if (child.skipped)
            continue;
        EXPECT_EQ(child.failure, "");
    }
}

// Whatever looks at the file, by its name or by another handle or a
// mapping, sees the writes made before; the plain writes too.
TEST_F(WriteFileTest, EveryWayOfLookingSeesTheWritesBehind)
{
    std::string path = folder_.Path("seen");
    const std::string bytes = Pattern(3 * MiB + 5, 11);
    HANDLE openedBefore = INVALID_HANDLE_VALUE;
    struct Way {
        const char *name;
        std::function<std::string()> look; // "" when the file looks whole
    };
    const Way ways[] = {
        {"FindFirstFileA",
         [&]() -> std::string {
             WIN32_FIND_DATAA found;
             HANDLE search = FindFirstFileA(path.c_str(), &found);
             if (search == INVALID_HANDLE_VALUE)
                 return "not found";
             FindClose(search);
             return found.nFileSizeLow == bytes.size()
                        ? ""
                        : "size " + std::to_string(found.nFileSizeLow);
         }},
        {"GetFileSize of a handle opened before the writes",
         [&]() -> std::string {
             DWORD size = GetFileSize(openedBefore, NULL);
             return size == bytes.size() ? "" : "size " + std::to_string(size);
         }},
        {"a view of a mapping",
         [&]() -> std::string {
             HANDLE other = CreateFileA(path.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        NULL, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_ARCHIVE, NULL);
             HANDLE mapping = CreateFileMappingA(other, NULL, PAGE_READONLY,
                                                 0, 0, NULL);
             const void *view =
                 mapping != NULL
                     ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0)
                     : NULL;
             bool same = view != NULL &&
                         memcmp(view, bytes.data(), bytes.size()) == 0;
             if (view != NULL)
                 UnmapViewOfFile(view);
             if (mapping != NULL)
                 CloseHandle(mapping);
             CloseHandle(other);
             return same ? "" : "the view differs";
         }},
    };
    for (WritePath writePath : {Behind, Plain})
        for (const Way &way : ways) {
            SCOPED_TRACE(std::string(NameOf(writePath)) + ", " + way.name);
            ChildReport child = RunInChild([&]() -> std::string {
                ChooseInChild(writePath);
                HANDLE file = OpenForWriting(path);
                if (file == INVALID_HANDLE_VALUE)
                    return "the file could not be created";
                openedBefore = CreateFileA(path.c_str(), GENERIC_READ,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE,
                                           NULL, OPEN_EXISTING,
                                           FILE_ATTRIBUTE_ARCHIVE, NULL);
                for (size_t at = 0; at < bytes.size(); at += 256 * 1024)
                    if (!WriteAll(file, bytes.substr(at, 256 * 1024)))
                        return "a write failed";
                std::string seen = way.look();
                if (!CloseHandle(file))
                    return "CloseHandle failed";
                return seen;
            });
            EXPECT_EQ(child.failure, "");
        }
}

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

// A fork waits for the writes behind a file; the child lets its parent's
// ring be and makes its own when it writes behind itself.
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
