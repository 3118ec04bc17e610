// Renaming and deleting files: replacing, share modes, links.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/win32.h"
#include "tests/support/temp_folder.h"

namespace {

// Opens an existing file for reading, so share is the only thing that varies between callers. The
// handle belongs to the caller, who must close it before the name can be moved or deleted freely
// again.
HANDLE Open(const std::string &name, DWORD share)
{
    return CreateFileA(name.c_str(), GENERIC_READ, share, NULL, OPEN_EXISTING,
                       FILE_ATTRIBUTE_ARCHIVE, NULL);
}

class MoveTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each one gets a TempFolder of its own.
    TempFolder folder_;
    std::string From() const { return folder_.Path("from"); }
    std::string To() const { return folder_.Path("to"); }
};

// Which open handle keeps a rename or a delete from happening.
struct HeldCase {
    // Serves both as the file name to open and as the label in the trace.
    const char *held; // "from" or "to"
    DWORD share;
    bool moves;
    // Compared only when moves is false; ERROR_SUCCESS just fills the other rows.
    DWORD error;
};

// A replace is one step that leaves nothing at the moved file's name: the
// replaced file's name is gone, while another name of it still holds it.
TEST_F(MoveTest, ReplaceLeavesOnlyTheMovedFile)
{
    folder_.Write("from", "new");
    folder_.Write("to", "old");
    // A hard link keeps the old file reachable once "to" is replaced. Had the move written into
    // the old file instead, "other name" would read "new" as well.
    ASSERT_EQ(link(To().c_str(), folder_.Path("other name").c_str()), 0);
    struct stat moved;
    // Taken before the move, since "from" is gone afterwards.
    ASSERT_EQ(stat(From().c_str(), &moved), 0);
    EXPECT_TRUE(MoveFileExA(From().c_str(), To().c_str(),
                            MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(folder_.Names(""),
              (std::vector<std::string>{"other name", "to"}));
    struct stat now;
    ASSERT_EQ(stat(To().c_str(), &now), 0);
    // The same inode shows that the file itself was renamed and not copied.
    EXPECT_EQ(now.st_ino, moved.st_ino);
    EXPECT_EQ(folder_.Read("other name"), "old");

    // Into a free name without a replace, too.
    folder_.Write("from", "newer");
    EXPECT_TRUE(MoveFileExA(From().c_str(), folder_.Path("free").c_str(), 0));
    EXPECT_EQ(folder_.Read("free"), "newer");
    EXPECT_FALSE(folder_.Exists("from"));
}

TEST_F(MoveTest, ReplacesALinkItselfNotItsTarget)
{
    folder_.Write("target", "kept");
    ASSERT_EQ(symlink(folder_.Path("target").c_str(), To().c_str()), 0);
    folder_.Write("from", "new");
    EXPECT_TRUE(MoveFileExA(From().c_str(), To().c_str(),
                            MOVEFILE_REPLACE_EXISTING));
    struct stat info;
    // lstat looks at the entry itself; stat would follow a surviving link and report its regular
    // target.
    ASSERT_EQ(lstat(To().c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(folder_.Read("target"), "kept");
}

TEST_F(MoveTest, DeletesFilesAndLinksButNotHeldFilesOrFolders)
{
    folder_.Write("file", "x");
    HANDLE held = Open(folder_.Path("file"), FILE_SHARE_READ);
    EXPECT_FALSE(DeleteFileA(folder_.Path("file").c_str()));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
    CloseHandle(held);
    EXPECT_TRUE(DeleteFileA(folder_.Path("file").c_str()));
    EXPECT_FALSE(folder_.Exists("file"));

    EXPECT_FALSE(DeleteFileA(folder_.Path("missing").c_str()));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);

    ASSERT_EQ(mkdir(folder_.Path("folder").c_str(), 0700), 0);
    // The folder is empty, so its contents can't be the reason for the refusal.
    EXPECT_FALSE(DeleteFileA(folder_.Path("folder").c_str()));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);

    folder_.Write("target", "kept");
    ASSERT_EQ(symlink(folder_.Path("target").c_str(),
                      folder_.Path("link").c_str()), 0);
    EXPECT_TRUE(DeleteFileA(folder_.Path("link").c_str()));
    EXPECT_EQ(folder_.Read("target"), "kept");
}

} // namespace
