/*
 * Runs the making and loading of kestrine.conf against real files in the test's own folder, then
 * compares the bytes on disk, the key in App and the message box shown. The fixture puts a known
 * key, masked with KeyMask, into App before each test; a make writes it out unmasked and a load
 * masks what it reads back into App. Tests that call both steps check the first box before the
 * second step. The later tests put a folder, a link, a widely readable file or taken temporary
 * names in the way.
 */
#include <sys/stat.h>
#include <unistd.h>

#include "app/texts.h"
#include "keys/key_mask.h"
#include "options/conf_file.h"
#include "tests/support/program_fixture.h"

namespace {

const HWND OptionsWindow = (HWND)0x302;

class ConfFileTest : public ProgramTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first, so that the key stored next is the one the test starts with.
        ProgramTest::SetUp();
        App.MaskedOwnerKey = 0x0A0B0C0Du ^ KeyMask;
    }

    std::string Conf() const { return folder_.Read("work/kestrine.conf"); }

    void ExpectBox(const char *text, UINT flags)
    {
        ExpectOnlyBox(OptionsWindow, text, flags);
    }
};

TEST_F(ConfFileTest, MakeWritesThePlainOwnerKeyPrivately)
{
    MakeConfFile(OptionsWindow);
    ExpectBox(TextConfSaved, MB_ICONINFORMATION);
    // The key 0x0A0B0C0D is stored lowest byte first, hence 0D 0C 0B 0A. The explicit length 4
    // also makes a longer file fail.
    EXPECT_EQ(Conf(), std::string("\x0D\x0C\x0B\x0A", 4));
    EXPECT_EQ(folder_.Mode("work/kestrine.conf"), 0600u);
}

TEST_F(ConfFileTest, MakeThenLoadKeepsTheKey)
{
    MakeConfFile(OptionsWindow);
    ExpectBox(TextConfSaved, MB_ICONINFORMATION);
    DWORD before = App.MaskedOwnerKey;
    // Cleared so that only a load that really reads the file can bring the old value back.
    App.MaskedOwnerKey = 0;
    LoadConfFile(OptionsWindow);
    ExpectBox(TextConfLoaded, MB_ICONINFORMATION);
    EXPECT_EQ(App.MaskedOwnerKey, before);
}

TEST_F(ConfFileTest, MakeOverALongerFileKeepsItsLength)
{
    folder_.Write("work/kestrine.conf", "0123456789");
    MakeConfFile(OptionsWindow);
    // Of the ten old bytes the key replaces the first four, "0123", and the other six stay.
    EXPECT_EQ(Conf(), std::string("\x0D\x0C\x0B\x0A", 4) + "456789");
}

TEST_F(ConfFileTest, LoadReadsMissingBytesAsZeros)
{
    folder_.Write("work/kestrine.conf", "\x34\x12");
    LoadConfFile(OptionsWindow);
    ExpectBox(TextConfLoaded, MB_ICONINFORMATION);
    // The two bytes 34 12 are filled up to 34 12 00 00, which read lowest byte first is
    // 0x00001234.
    EXPECT_EQ(App.MaskedOwnerKey ^ KeyMask, 0x1234u);
}

TEST_F(ConfFileTest, LoadOfAMissingOrEmptyFileChangesNothing)
{
    DWORD before = App.MaskedOwnerKey;
    LoadConfFile(OptionsWindow);
    ExpectBox(Told(TextNotMapped, ERROR_FILE_NOT_FOUND).c_str(), MB_ICONWARNING);
    folder_.Write("work/kestrine.conf", "");
    LoadConfFile(OptionsWindow);
    // An empty file exists but cannot be mapped, so its error differs from that of a missing one.
    ExpectBox(Told(TextNotMapped, ERROR_FILE_INVALID).c_str(), MB_ICONWARNING);
    EXPECT_EQ(App.MaskedOwnerKey, before);
}

TEST_F(ConfFileTest, MakeThatCannotWriteReportsIt)
{
    // A folder holds the conf file's name, so no file can take it; the list of names below shows
    // that no temporary stays behind either.
    mkdir(folder_.Path("work/kestrine.conf").c_str(), 0700);
    MakeConfFile(OptionsWindow);
    ExpectBox(Told(TextNotMapped, ERROR_ACCESS_DENIED).c_str(), MB_ICONWARNING);
    EXPECT_EQ(folder_.Names("work"), std::vector<std::string>{"kestrine.conf"});
}

TEST_F(ConfFileTest, MakeReplacesALinkWithoutWritingItsTarget)
{
    folder_.Write("target", "0123456789");
    ASSERT_EQ(symlink(folder_.Path("target").c_str(),
                      folder_.Path("work/kestrine.conf").c_str()),
              0);
    MakeConfFile(OptionsWindow);
    ExpectBox(TextConfSaved, MB_ICONINFORMATION);
    EXPECT_EQ(folder_.Read("target"), "0123456789");
    struct stat conf;
    // lstat looks at the name itself, where stat would follow a link and report its target as a
    // regular file.
    ASSERT_EQ(lstat(folder_.Path("work/kestrine.conf").c_str(), &conf), 0);
    EXPECT_TRUE(S_ISREG(conf.st_mode));
    EXPECT_EQ(Conf().substr(0, 4), std::string("\x0D\x0C\x0B\x0A", 4));
}

TEST_F(ConfFileTest, MakeOverAFileOpenToAllIsPrivate)
{
    folder_.Write("work/kestrine.conf", "zzzz");
    chmod(folder_.Path("work/kestrine.conf").c_str(), 0666);
    MakeConfFile(OptionsWindow);
    ExpectBox(TextConfSaved, MB_ICONINFORMATION);
    EXPECT_EQ(Conf(), std::string("\x0D\x0C\x0B\x0A", 4));
    EXPECT_EQ(folder_.Mode("work/kestrine.conf"), 0600u);
}

// A file that has the temporary's name may be the user's own or another
// instance's, still being written: it stays as it is, and the conf file is
// written under the next free name.
TEST_F(ConfFileTest, MakeLeavesFilesAtTheTemporaryNamesAlone)
{
    folder_.Write("work/kestrine.conf.part", "not the program's to touch");
    // A folder takes a name just as a file does, so the make has to go past two taken names.
    mkdir(folder_.Path("work/kestrine.conf.1.part").c_str(), 0700);
    MakeConfFile(OptionsWindow);
    ExpectBox(TextConfSaved, MB_ICONINFORMATION);
    EXPECT_EQ(Conf(), std::string("\x0D\x0C\x0B\x0A", 4));
    EXPECT_EQ(folder_.Read("work/kestrine.conf.part"),
              "not the program's to touch");
    EXPECT_EQ(folder_.Names("work"),
              (std::vector<std::string>{"kestrine.conf", "kestrine.conf.1.part",
                                        "kestrine.conf.part"}));
}

// With every temporary name taken there is nowhere to write: the make fails
// and touches nothing.
TEST_F(ConfFileTest, MakeThatFailsLeavesTheOldFileAsItWas)
{
    folder_.Write("work/kestrine.conf", "old key and more");
    folder_.Write("work/kestrine.conf.part", "taken");
    for (int i = 1; i < 100; ++i)
        folder_.Write("work/kestrine.conf." + std::to_string(i) + ".part",
                      "taken");
    MakeConfFile(OptionsWindow);
    ExpectBox(Told(TextNotMapped, ERROR_FILE_EXISTS).c_str(), MB_ICONWARNING);
    EXPECT_EQ(Conf(), "old key and more");
    // The conf file, the unnumbered part and parts 1 to 99 make 101 names, so none was added or
    // lost.
    EXPECT_EQ(folder_.Names("work").size(), 101u);
    EXPECT_EQ(folder_.Read("work/kestrine.conf.42.part"), "taken");
}

TEST_F(ConfFileTest, FollowsTheCurrentDirectory)
{
    mkdir(folder_.Path("other").c_str(), 0700);
    CurrentDirectory there(folder_.Path("other"));
    MakeConfFile(OptionsWindow);
    EXPECT_TRUE(folder_.Exists("other/kestrine.conf"));
    EXPECT_FALSE(folder_.Exists("work/kestrine.conf"));
}

} // namespace
