// The stand-in's one safe replace of a small file, which the registry file
// and the desktop's association files share.
#include <gtest/gtest.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kernel32_replace.h"
#include "tests/support/temp_folder.h"

namespace {

class ReplaceFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folderFd_ = open(folder_.Root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(folderFd_, 0);
    }
    void TearDown() override { close(folderFd_); }

    int Replace(const std::string &name, const std::string &bytes, mode_t mode)
    {
        return kernel32::ReplaceFileWhole(folderFd_, name.c_str(), bytes.data(),
                                          bytes.size(), mode, true);
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        DIR *folder = opendir(folder_.Root().c_str());
        while (struct dirent *entry = folder ? readdir(folder) : nullptr)
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.push_back(entry->d_name);
        if (folder)
            closedir(folder);
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder folder_;
    int folderFd_ = -1;
};

TEST_F(ReplaceFileTest, GivesTheNewBytesAndTheModeAskedForWhateverTheUmask)
{
    folder_.Write("list", "old text");
    mode_t previous = umask(077);
    EXPECT_EQ(Replace("list", "new text", 0644), 0);
    umask(previous);
    EXPECT_EQ(folder_.Read("list"), "new text");
    EXPECT_EQ(folder_.Mode("list"), 0644u);
    EXPECT_EQ(Names(), std::vector<std::string>{"list"}) << "no temporary file stays";
}

// A link is replaced, its target never written; files that only look like
// our temporary files are someone else's and stay.
TEST_F(ReplaceFileTest, ReplacesALinkAndLeavesEveryOtherFile)
{
    folder_.Write("target", "the user's own file");
    ASSERT_EQ(symlink(folder_.Path("target").c_str(), folder_.Path("entry").c_str()), 0);
    folder_.Write("entry.new-Ab12Cd", "someone's");
    folder_.Write("entry.new-", "someone's too");

    EXPECT_EQ(Replace("entry", "ours", 0600), 0);
    struct stat info;
    ASSERT_EQ(lstat(folder_.Path("entry").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(folder_.Read("entry"), "ours");
    EXPECT_EQ(folder_.Read("target"), "the user's own file");
    EXPECT_EQ(Names(), (std::vector<std::string>{"entry", "entry.new-", "entry.new-Ab12Cd",
                                                 "target"}));
}

// A replace that cannot finish fails with the reason, leaves the name as
// it was and takes its own temporary file away.
TEST_F(ReplaceFileTest, AFailureLeavesTheNameAsItWasAndNoTemporaryFile)
{
    ASSERT_EQ(mkdir(folder_.Path("taken").c_str(), 0700), 0);
    folder_.Write("taken/inside", "kept");
    EXPECT_NE(Replace("taken", "ours", 0600), 0);
    EXPECT_EQ(folder_.Read("taken/inside"), "kept");
    EXPECT_EQ(Names(), std::vector<std::string>{"taken"});

    const std::string longest(250, 'n'); // no room left for a temporary name
    EXPECT_EQ(Replace(longest, "ours", 0600), ENAMETOOLONG);
    EXPECT_EQ(Names(), std::vector<std::string>{"taken"});
}

} // namespace
