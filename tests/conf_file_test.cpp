/*
 * Checks that the owner key survives being saved to kestrine.conf in the current directory and
 * read back. SetUp puts a known key in App, XORed with KeyMask; the tests then call MakeConfFile
 * or LoadConfFile and look at the file, the key or the message box. On disk the key is four
 * unmasked bytes, lowest first, so 0x0A0B0C0D becomes 0D 0C 0B 0A.
 */
#include <sys/stat.h>

#include "app/texts.h"
#include "keys/key_mask.h"
#include "options/conf_file.h"
#include "support/program_fixture.h"

namespace {

const HWND OptionsWindow = (HWND)0x302;

class ConfFileTest : public ProgramTest {
protected:
    void SetUp() override
    {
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
    EXPECT_EQ(Conf(), std::string("\x0D\x0C\x0B\x0A", 4));
    EXPECT_EQ(folder_.Mode("work/kestrine.conf"), 0600u);
}

TEST_F(ConfFileTest, MakeThenLoadKeepsTheKey)
{
    MakeConfFile(OptionsWindow);
    ExpectBox(TextConfSaved, MB_ICONINFORMATION);
    DWORD before = App.MaskedOwnerKey;
    // Cleared so that only the load can bring the key back.
    App.MaskedOwnerKey = 0;
    LoadConfFile(OptionsWindow);
    ExpectBox(TextConfLoaded, MB_ICONINFORMATION);
    EXPECT_EQ(App.MaskedOwnerKey, before);
}

TEST_F(ConfFileTest, MakeOverALongerFileKeepsItsLength)
{
    // Ten bytes, of which saving replaces the first four and leaves "456789" in place.
    folder_.Write("work/kestrine.conf", "0123456789");
    MakeConfFile(OptionsWindow);
    EXPECT_EQ(Conf(), std::string("\x0D\x0C\x0B\x0A", 4) + "456789");
}

TEST_F(ConfFileTest, LoadReadsMissingBytesAsZeros)
{
    // Two bytes fill the low half of the key: 34 12 reads as 0x00001234.
    folder_.Write("work/kestrine.conf", "\x34\x12");
    LoadConfFile(OptionsWindow);
    ExpectBox(TextConfLoaded, MB_ICONINFORMATION);
    EXPECT_EQ(App.MaskedOwnerKey ^ KeyMask, 0x1234u);
}

TEST_F(ConfFileTest, LoadOfAMissingOrEmptyFileChangesNothing)
{
    DWORD before = App.MaskedOwnerKey;
    LoadConfFile(OptionsWindow);
    ExpectBox(TextNotMapped, MB_ICONWARNING);
    folder_.Write("work/kestrine.conf", "");
    LoadConfFile(OptionsWindow);
    ExpectBox(TextNotMapped, MB_ICONWARNING);
    EXPECT_EQ(App.MaskedOwnerKey, before);
}

TEST_F(ConfFileTest, MakeThatCannotWriteReportsIt)
{
    // A directory under the file's own name cannot be opened for writing, which makes the save
    // fail.
    mkdir(folder_.Path("work/kestrine.conf").c_str(), 0700);
    MakeConfFile(OptionsWindow);
    ExpectBox(TextNotMapped, MB_ICONWARNING);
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
