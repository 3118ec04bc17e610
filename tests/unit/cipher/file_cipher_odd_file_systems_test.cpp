// File operations on file systems that lack what the program prefers:
// FUSE exFAT, as on many USB sticks, knows neither a rename that may not
// replace, nor links, nor unnamed files; FAT holds no file of 4 GiB or
// more; fusefat refuses every change of a file's length. Windows and Wine refuse to rename over a file that any handle
// holds. The test's own calls take the place of the system's, and refuse as
// those systems do.
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "app/texts.h"
#include "cipher/file_cipher.h"
#include "keys/key_mask.h"
#include "tests/support/program_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

bool LikeExfat = false;
bool LikeFat = false;
bool LikeWine = false;
bool LikeFusefat = false;

// Whether to is a file that this process holds open.
bool HeldByThisProcess(int folder, const char *to)
{
    struct stat target;
    return fstatat(folder, to, &target, AT_SYMLINK_NOFOLLOW) == 0 &&
           ProcessHoldsInode(target.st_ino);
}

} // namespace

extern "C" int renameat2(int fromFolder, const char *from, int toFolder,
                         const char *to, unsigned int flags) noexcept
{
    if (LikeExfat && flags != 0) {
        errno = EINVAL;
        return -1;
    }
    if (LikeWine && HeldByThisProcess(toFolder, to)) {
        errno = EACCES;
        return -1;
    }
    return (int)syscall(SYS_renameat2, fromFolder, from, toFolder, to, flags);
}

extern "C" int rename(const char *from, const char *to) noexcept
{
    if (LikeWine && HeldByThisProcess(AT_FDCWD, to)) {
        errno = EACCES;
        return -1;
    }
    return (int)syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, 0);
}

extern "C" int link(const char *from, const char *to) noexcept
{
    if (LikeExfat) {
        errno = EPERM;
        return -1;
    }
    return (int)syscall(SYS_linkat, AT_FDCWD, from, AT_FDCWD, to, 0);
}

extern "C" int openat(int folder, const char *name, int flags, ...)
{
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = (mode_t)va_arg(arguments, int);
        va_end(arguments);
    }
    if (LikeExfat && (flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return (int)syscall(SYS_openat, folder, name, flags, mode);
}

extern "C" int ftruncate(int file, off_t length) noexcept
{
    if (LikeFusefat) {
        errno = EPERM;
        return -1;
    }
    if (LikeFat && length > 0xFFFFFFFFll) {
        errno = EFBIG;
        return -1;
    }
    return (int)syscall(SYS_ftruncate, file, length);
}

namespace {

const char PreviousOutput[] = "the previous output";

class OddFileSystemTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        App.MaskedOwnerKey = 0x00C0FFEEu ^ KeyMask;
    }
    void TearDown() override
    {
        LikeExfat = LikeFat = LikeWine = LikeFusefat = false;
        ProgramTest::TearDown();
    }

    // plain.xor deciphers to plain, into a file removed again.
    void ExpectDeciphersTo(const std::string &plain)
    {
        headless::ClearMessageBoxes();
        ASSERT_EQ(DecipherFile("plain.xor", "back", NULL), 0);
        EXPECT_TRUE(folder_.Read("work/back") == plain);
        unlink(folder_.Path("work/back").c_str());
    }
};

// On exFAT a new output, and one over a previous output, are written and
// put in place, and no part is left: the part keeps its name from the
// start, and takes the output's by a plain rename once that is seen free.
TEST_F(OddFileSystemTest, ExfatWritesNewAndReplacedOutputs)
{
    const std::string plain = CountingBytes(300000);
    folder_.Write("work/plain", plain);
    LikeExfat = true;
    for (bool previous : {false, true}) {
        SCOPED_TRACE(previous ? "over a previous output" : "a new output");
        if (previous)
            folder_.Write("work/plain.xor", PreviousOutput);
        headless::ClearMessageBoxes();
        ASSERT_EQ(CipherFile("plain", "plain.xor", NULL), 0);
        ASSERT_EQ(folder_.Names("work"),
                  (std::vector<std::string>{"plain", "plain.xor"}));
        ExpectDeciphersTo(plain);
    }
}

// Where a held file cannot be replaced, the previous output is let go
// before the rename, which frees it: while the outcome shows, the folder
// holds the input and the new output and nothing else, under no second
// name that a file manager would list.
TEST_F(OddFileSystemTest, HeldOutputThatCannotBeReplacedIsLetGoFirst)
{
    const std::string plain = CountingBytes(300000);
    folder_.Write("work/plain", plain);
    folder_.Write("work/plain.xor", PreviousOutput);
    struct stat old;
    ASSERT_EQ(stat(folder_.Path("work/plain.xor").c_str(), &old), 0);
    LikeWine = true;
    bool heldWhileShown = true;
    std::vector<std::string> namesWhileShown;
    headless::WhileMessageBoxShows([&](const headless::MessageBoxRecord &) {
        heldWhileShown = ProcessHoldsInode(old.st_ino);
        namesWhileShown = folder_.Names("work");
    });
    headless::ClearMessageBoxes();
    ASSERT_EQ(CipherFile("plain", "plain.xor", NULL), 0);
    headless::WhileMessageBoxShows(nullptr);
    EXPECT_FALSE(heldWhileShown);
    const std::vector<std::string> names = {"plain", "plain.xor"};
    EXPECT_EQ(namesWhileShown, names);
    EXPECT_EQ(folder_.Names("work"), names);
    LikeWine = false;
    ExpectDeciphersTo(plain);
}

// On fusefat, which refuses to set any length, even the one a file has, a
// new output and one over a previous output are written whole at their
// offsets and put in place, and deciphered back.
TEST_F(OddFileSystemTest, FusefatWritesOutputsWithoutSettingALength)
{
    const std::string plain = CountingBytes(300000);
    folder_.Write("work/plain", plain);
    LikeExfat = LikeFusefat = true;
    for (bool previous : {false, true}) {
        SCOPED_TRACE(previous ? "over a previous output" : "a new output");
        if (previous)
            folder_.Write("work/plain.xor", PreviousOutput);
        headless::ClearMessageBoxes();
        ASSERT_EQ(CipherFile("plain", "plain.xor", NULL), 0);
        ASSERT_EQ(folder_.Names("work"),
                  (std::vector<std::string>{"plain", "plain.xor"}));
        ExpectDeciphersTo(plain);
    }
}

// On FAT an output of 4 GiB or more is refused before any work, with
// nothing left behind, a previous output as it was and the generator where
// it was.
TEST_F(OddFileSystemTest, FatRefusesAnOutputOfFourGibibytes)
{
    const long long FourGiB = 4ll << 30;
    int file = open(folder_.Path("work/plain").c_str(),
                    O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(file, 0);
    ASSERT_EQ(syscall(SYS_ftruncate, file, (off_t)(FourGiB - 8)), 0);
    close(file);
    folder_.Write("work/plain.xor", PreviousOutput);
    DWORD seed1 = App.Seed1, seed2 = App.Seed2;

    LikeFat = true;
    headless::ClearMessageBoxes();
    EXPECT_EQ(CipherFile("plain", "plain.xor", NULL), 1);
    ASSERT_EQ(headless::MessageBoxes().size(), 1u);
    EXPECT_EQ(headless::MessageBoxes()[0].text, TextTooLargeForDrive);
    EXPECT_EQ(folder_.Read("work/plain.xor"), PreviousOutput);
    EXPECT_EQ(folder_.Names("work"),
              (std::vector<std::string>{"plain", "plain.xor"}));
    EXPECT_EQ(App.Seed1, seed1);
    EXPECT_EQ(App.Seed2, seed2);
    unlink(folder_.Path("work/plain").c_str());
}

// Below 4 GiB, FAT holds the output.
TEST_F(OddFileSystemTest, FatHoldsASmallerOutput)
{
    folder_.Write("work/plain", CountingBytes(1000));
    LikeFat = true;
    headless::ClearMessageBoxes();
    EXPECT_EQ(CipherFile("plain", "plain.xor", NULL), 0);
    EXPECT_EQ(folder_.Size("work/plain.xor"), 1008);
}

} // namespace
