// A file's delete disposition: a file marked for deletion has no name and
// goes with its last handle, by a close or by a kill; taking the mark back
// gives it its name again at its close, never over a file that took the
// name meanwhile, or the name it is moved to, in one step.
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
// else's: the close of a file whose mark was taken back waits a moment for
// it to go (another instance renaming its own file away), then leaves it
// as it is, and the file goes as a marked one would.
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
    ASSERT_TRUE(CloseHandle(file));
    renamer.join();
    EXPECT_EQ(folder_.Read("output"), "another instance's");
    EXPECT_EQ(folder_.Read("part"), "mine");

    file = Create("second");
    ASSERT_TRUE(Mark(file, true));
    folder_.Write("second", "the user's");
    EXPECT_TRUE(Mark(file, false));
    ASSERT_TRUE(CloseHandle(file));
    EXPECT_EQ(folder_.Read("second"), "the user's");
    EXPECT_EQ(folder_.Names(""),
              (std::vector<std::string>{"output", "part", "second"}));
}

// The mark taken back, the file stays unnamed until it is moved: to a free
// name it is linked there in one step, so that its own name never shows;
// a taken name refuses it unless the move may replace, and a refused file
// is still unnamed, to be marked again and go with its close.
TEST_F(DispositionMarkTest, KeptFileIsMovedStraightToItsNewName)
{
    struct MoveCase {
        const char *label;
        bool taken;
        DWORD flags;
        bool moved;
    };
    const MoveCase cases[] = {
        {"to a free name", false, 0, true},
        {"to a taken name", true, 0, false},
        {"over a taken name", true, MOVEFILE_REPLACE_EXISTING, true},
    };
    for (const MoveCase &c : cases) {
        SCOPED_TRACE(c.label);
        if (c.taken)
            folder_.Write("output", "the previous one");
        HANDLE file = Create("part");
        ASSERT_TRUE(Write(file, "new"));
        ASSERT_TRUE(Mark(file, true));
        ASSERT_TRUE(Mark(file, false));
        EXPECT_FALSE(folder_.Exists("part"));
        SetLastError(0);
        BOOL moved = MoveFileExA(folder_.Path("part").c_str(),
                                 folder_.Path("output").c_str(), c.flags);
        EXPECT_EQ(moved != FALSE, c.moved);
        if (!c.moved) {
            EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
            ASSERT_TRUE(Mark(file, true));
        }
        EXPECT_FALSE(folder_.Exists("part"));
        ASSERT_TRUE(CloseHandle(file));
        EXPECT_EQ(folder_.Names(""), std::vector<std::string>{"output"});
        EXPECT_EQ(folder_.Read("output"), c.moved ? "new" : "the previous one");
        DeleteFileA(folder_.Path("output").c_str());
    }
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
