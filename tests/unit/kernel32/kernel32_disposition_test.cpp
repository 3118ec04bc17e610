// A file's delete disposition: a file marked for deletion has no name and
// goes with its last handle, by a close or by a kill; taking the mark back
// gives it its name again, never over a file that took the name meanwhile.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "platform/win32.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

namespace {

const DWORD PartAccess = GENERIC_READ | GENERIC_WRITE | DELETE;

BOOL Mark(HANDLE file, bool marked)
{
    FILE_DISPOSITION_INFO disposition;
    disposition.DeleteFile = marked ? TRUE : FALSE;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                      sizeof disposition);
}

class DispositionMarkTest : public ::testing::Test {
protected:
    HANDLE Create(const std::string &name, DWORD access = PartAccess)
    {
        return CreateFileA(folder_.Path(name).c_str(), access,
                           FILE_SHARE_WRITE, NULL, CREATE_NEW,
                           FILE_ATTRIBUTE_ARCHIVE, NULL);
    }

    bool Write(HANDLE file, const std::string &bytes)
    {
        DWORD written = 0;
        return WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written,
                         NULL) &&
               written == bytes.size();
    }

    TempFolder folder_;
};

// Marked, the file has no name but the handle writes on, at its position,
// with its permission bits; the mark taken back, the name holds every byte.
TEST_F(DispositionMarkTest, MarkedFileKeepsItsBytesAndGetsItsNameBack)
{
    HANDLE file = Create("part");
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(Write(file, "before "));
    ASSERT_EQ(chmod(folder_.Path("part").c_str(), 0640), 0);
    ASSERT_TRUE(Mark(file, true));
    EXPECT_FALSE(folder_.Exists("part"));
    EXPECT_TRUE(Mark(file, true)); // marked once is marked
    ASSERT_TRUE(Write(file, "after"));
    ASSERT_TRUE(Mark(file, false));
    EXPECT_TRUE(Mark(file, false));
    ASSERT_TRUE(CloseHandle(file));
    EXPECT_EQ(folder_.Read("part"), "before after");
    struct stat info;
    ASSERT_EQ(stat(folder_.Path("part").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// The point of the mark: a process killed while it writes a marked file
// leaves nothing behind.
TEST_F(DispositionMarkTest, MarkedFileGoesWithAKilledProcess)
{
    int status = StatusOfChild([&]() {
        HANDLE file = Create("part");
        if (!Mark(file, true))
            return 1;
        Write(file, std::string(1 << 20, 'x'));
        raise(SIGKILL);
        return 2;
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << DescribeStatus(status);
    EXPECT_TRUE(folder_.Names("").empty());
}

// A file that takes the name while the marked one has none is someone
// else's: taking the mark back waits a moment for it to go (another
// instance renaming its own file away), then fails and leaves it as it is.
TEST_F(DispositionMarkTest, NameTakenMeanwhileIsNeverReplaced)
{
    HANDLE file = Create("part");
    ASSERT_TRUE(Write(file, "mine"));
    ASSERT_TRUE(Mark(file, true));

    folder_.Write("part", "another instance's");
    std::thread renamer([&]() {
        usleep(100 * 1000);
        rename(folder_.Path("part").c_str(), folder_.Path("output").c_str());
    });
    EXPECT_TRUE(Mark(file, false));
    renamer.join();
    EXPECT_EQ(folder_.Read("output"), "another instance's");

    ASSERT_TRUE(Mark(file, true));
    folder_.Write("part", "the user's");
    SetLastError(0);
    EXPECT_FALSE(Mark(file, false));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_EXISTS);
    ASSERT_TRUE(CloseHandle(file));
    EXPECT_EQ(folder_.Read("part"), "the user's");
    EXPECT_EQ(folder_.Names(""), (std::vector<std::string>{"output", "part"}));
}

// What refuses a mark, with the file left as it was.
TEST_F(DispositionMarkTest, RefusalsLeaveTheFileNamed)
{
    HANDLE withoutDelete = Create("plain", GENERIC_READ | GENERIC_WRITE);
    SetLastError(0);
    EXPECT_FALSE(Mark(withoutDelete, true));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);

    // Another handle of the file would go on seeing the named one.
    HANDLE part = Create("part");
    HANDLE second = CreateFileA(folder_.Path("part").c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE |
                                    FILE_SHARE_DELETE,
                                NULL,
                                OPEN_EXISTING,
                                FILE_ATTRIBUTE_ARCHIVE, NULL);
    ASSERT_NE(second, INVALID_HANDLE_VALUE);
    SetLastError(0);
    EXPECT_FALSE(Mark(part, true));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
    EXPECT_TRUE(folder_.Exists("part"));

    FILE_DISPOSITION_INFO disposition = {TRUE};
    SetLastError(0);
    EXPECT_FALSE(
        SetFileInformationByHandle(part, FileDispositionInfo, &disposition, 0));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    CloseHandle(second);
    CloseHandle(part);
    CloseHandle(withoutDelete);
    EXPECT_EQ(folder_.Names(""), (std::vector<std::string>{"part", "plain"}));
}

} // namespace

// Opened with FILE_FLAG_DELETE_ON_CLOSE, a second name of a file goes with
// the last handle, by a close or by a kill, and takes only that name: the
// file's other name and bytes stay. Without the DELETE right it is refused.
class DeleteOnCloseTest : public ::testing::Test {
protected:
    HANDLE OpenToVanish(const std::string &name, DWORD access = DELETE)
    {
        return CreateFileA(folder_.Path(name).c_str(), access,
                           FILE_SHARE_READ | FILE_SHARE_WRITE |
                               FILE_SHARE_DELETE,
                           NULL, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE,
                           NULL);
    }

    TempFolder folder_;
};

TEST_F(DeleteOnCloseTest, SecondNameGoesWithItsCloseOrAKill)
{
    for (bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "closed");
        folder_.Write("output", "previous");
        ASSERT_TRUE(CreateHardLinkA(folder_.Path("kept").c_str(),
                                    folder_.Path("output").c_str(), NULL));
        int status = StatusOfChild([&]() {
            HANDLE kept = OpenToVanish("kept");
            if (kept == INVALID_HANDLE_VALUE)
                return 1;
            if (killed)
                raise(SIGKILL);
            return CloseHandle(kept) ? 0 : 2;
        });
        EXPECT_EQ(WIFSIGNALED(status), killed) << DescribeStatus(status);
        EXPECT_EQ(folder_.Names(""), std::vector<std::string>{"output"});
        EXPECT_EQ(folder_.Read("output"), "previous");
        DeleteFileA(folder_.Path("output").c_str());
    }
}

TEST_F(DeleteOnCloseTest, NeedsTheDeleteRight)
{
    folder_.Write("file", "x");
    EXPECT_EQ(OpenToVanish("file", GENERIC_READ), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    EXPECT_EQ(folder_.Read("file"), "x");
}
