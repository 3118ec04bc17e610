// The file behind the Linux registry: where it lives, its modes, atomic
// replacement, damaged files set aside, failures, and two writers at once.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "advapi32_registry.h"
#include "platform/win32.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

namespace {

const char StorePath[] = "Software\\OvK\\Kestrine";
// The file of the named mutex that every change of the registry holds.
const char LockFile[] = "mutex-registry.reg";

// Gives each test a registry of its own and looks at it as files, from outside the registry calls;
// the free functions below go through those calls. Comparing the two sides is how the tests tell
// what was written from what was only answered.
class RegistryFileTest : public ::testing::Test {
protected:
    // The config home does not exist yet: the first write makes it.
    TempFolder folder_;
    // Declared after folder_, whose path it takes; members are destroyed in reverse order, so the
    // environment is put back before the folder is removed.
    PrivateRegistry registry_{folder_.Path("config")};
    const std::string store_ = "config/kestrine/";

    std::string FileText() const { return folder_.Read(store_ + "registry.reg"); }

    // Lists the store folder without names that start with a dot, and gives an empty list when the
    // folder cannot be opened. readdir promises no order, so the names are sorted to be compared
    // with a literal list.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        DIR *dir = opendir(folder_.Path(store_).c_str());
        if (!dir)
            return names;
        while (struct dirent *entry = readdir(dir))
            if (entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        closedir(dir);
        std::sort(names.begin(), names.end());
        return names;
    }

    // The 24 characters compared are the whole of the prefix, "registry.reg" and ".unreadable-"
    // with 12 each; a shorter name compares unequal. The result keeps the sorted order of Names().
    std::vector<std::string> SetAside() const
    {
        std::vector<std::string> aside;
        for (const std::string &name : Names())
            if (name.compare(0, 24, "registry.reg.unreadable-") == 0)
                aside.push_back(name);
        return aside;
    }

    // For tests that plant a file before the first registry write, which would otherwise have made
    // the folders. mkdir makes one level at a time, so the config home comes first.
    void MakeStoreFolder() const
    {
        ASSERT_EQ(mkdir(folder_.Path("config").c_str(), 0700), 0);
        ASSERT_EQ(mkdir(folder_.Path(store_).c_str(), 0700), 0);
    }
};

// Opens the store's key or makes it, and returns what that call said, ERROR_REGISTRY_RECOVERED
// included. The result of the close is dropped, since nothing was set through the handle.
LSTATUS CreateStore(DWORD *disposition)
{
    HKEY key = NULL;
    LSTATUS status =
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, StorePath, 0, NULL, 0,
                        KEY_ALL_ACCESS, NULL, &key, disposition);
    RegCloseKey(key);
    return status;
}

// On a new store this makes two commits, one for the key and one for the value. Only a plain
// ERROR_SUCCESS from the opening goes on to set the value.
LSTATUS SetStoreDword(const char *name, DWORD value)
{
    HKEY key = NULL;
    DWORD disposition = 0;
    LSTATUS status =
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, StorePath, 0, NULL, 0,
                        KEY_ALL_ACCESS, NULL, &key, &disposition);
    if (status != ERROR_SUCCESS)
        return status;
    status = RegSetValueExA(key, name, 0, REG_DWORD, (const BYTE *)&value, 4);
    // The value is written as the key closes, which says how that went.
    LSTATUS closed = RegCloseKey(key);
    // The first failure wins: a refused set is not hidden by a close that went well.
    return status != ERROR_SUCCESS ? status : closed;
}

// A recovery reported by the opening is passed back instead of a value, so a test that expects
// ERROR_SUCCESS from this also shows that no recovery was reported.
LSTATUS GetStoreDword(const char *name, DWORD *value)
{
    HKEY key = NULL;
    LSTATUS status =
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, StorePath, 0, KEY_READ, &key);
    DWORD size = 4, type = 0;
    if (status == ERROR_SUCCESS)
        status = RegQueryValueExA(key, name, NULL, &type, (LPBYTE)value, &size);
    RegCloseKey(key);
    if (status == ERROR_SUCCESS && (type != REG_DWORD || size != 4))
        return ERROR_BADKEY;
    return status;
}

// The mask 0000 shows modes that are too wide, 0277 modes that are too narrow: it takes the
// owner's write bit, so a plain mkdir with 0700 would give 0500 and an open with 0600 would give
// 0400. Both masks must end in the same modes, so the modes cannot be left to creation alone.
TEST_F(RegistryFileTest, FolderAndFilesArePrivateWhateverTheUmask)
{
    for (mode_t mask : {(mode_t)0000, (mode_t)0277}) {
        TempFolder home;
        PrivateRegistry registry(home.Path("config"));
        // Changed after the temporary folder is made and put back before an assertion can return,
        // since the umask belongs to the whole process.
        mode_t previous = umask(mask);
        LSTATUS status = SetStoreDword("Owner Key", 1);
        umask(previous);
        ASSERT_EQ(status, ERROR_SUCCESS) << mask;
        EXPECT_EQ(home.Mode("config"), 0700u) << mask;
        EXPECT_EQ(home.Mode("config/kestrine"), 0700u) << mask;
        EXPECT_EQ(home.Mode("config/kestrine/registry.reg"), 0600u) << mask;
        EXPECT_EQ(home.Mode(std::string("config/kestrine/") + LockFile), 0600u)
            << mask;
    }
}

TEST_F(RegistryFileTest, TheFileIsReplacedWholeNeverRewrittenInPlace)
{
    ASSERT_EQ(SetStoreDword("Owner Key", 1), ERROR_SUCCESS);
    const std::string before = FileText();
    // Held open across the second write, this descriptor stays on the first file. A rewrite in
    // place would show through it as new text; a replacement leaves it the old text, with no name.
    int old = open(folder_.Path(store_ + "registry.reg").c_str(), O_RDONLY);
    ASSERT_GE(old, 0);
    ASSERT_EQ(SetStoreDword("Owner Key", 2), ERROR_SUCCESS);

    // A reader that opened the old file still reads all of it.
    char buffer[4096];
    ssize_t got = read(old, buffer, sizeof buffer);
    close(old);
    ASSERT_GT(got, 0);
    EXPECT_EQ(std::string(buffer, (size_t)got), before);
    EXPECT_NE(FileText(), before);
    // And no temporary file is left behind.
    EXPECT_EQ(Names(), (std::vector<std::string>{LockFile, "registry.reg"}));
}

// Unset, empty and relative settings of XDG_CONFIG_HOME fall back to .config under HOME; the
// absolute one is followed. The setting changes between calls in one process, so a path remembered
// from an earlier call would fail here.
TEST_F(RegistryFileTest, TheFileFollowsTheEnvironmentOfEachCall)
{
    TempFolder home;
    const char *oldHome = getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    setenv("HOME", home.Root().c_str(), 1);
    struct Case {
        bool set;
        std::string config;
        std::string file;
    } cases[] = {
        {false, "", home.Path(".config/kestrine/registry.reg")},
        {true, "", home.Path(".config/kestrine/registry.reg")},
        {true, "relative/config", home.Path(".config/kestrine/registry.reg")},
        {true, folder_.Path("elsewhere"),
         folder_.Path("elsewhere/kestrine/registry.reg")},
    };
    DWORD value = 0;
    for (const Case &c : cases) {
        if (c.set)
            setenv("XDG_CONFIG_HOME", c.config.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        // The first three cases share one file. Without this the second would find the 7 the first
        // one wrote, and could not show that its own write went there.
        unlink(c.file.c_str());
        EXPECT_EQ(GetStoreDword("Owner Key", &value), ERROR_FILE_NOT_FOUND)
            << c.config;
        EXPECT_EQ(SetStoreDword("Owner Key", 7), ERROR_SUCCESS);
        struct stat info;
        EXPECT_EQ(stat(c.file.c_str(), &info), 0) << c.set << c.config;
    }
    setenv("HOME", savedHome.c_str(), 1);
}

// A few sections of 16,383 characters, each naming its 510 parents too: a
// text of 80 KB for a tree that would write back to 20 MB.
std::string DeepSections(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        std::string path = "HKEY_LOCAL_MACHINE\\Deep" + std::to_string(i);
        // Each turn adds a backslash and 31 letters. From the 24 characters of
        // HKEY_LOCAL_MACHINE\Deep0 it takes 511 turns to reach 16,376, where 32 more would pass
        // 16,383.
        while (path.size() + 32 <= 16383)
            path += "\\" + std::string(31, 'd');
        text += "[" + path + "]\n";
    }
    return text;
}

// The copies of damaged files in the folder.
std::vector<std::string> CopiesIn(const TempFolder &home)
{
    std::vector<std::string> copies;
    DIR *dir = opendir(home.Path("config/kestrine").c_str());
    if (!dir)
        return copies;
    while (struct dirent *entry = readdir(dir))
        if (strstr(entry->d_name, ".unreadable-") != NULL)
            copies.push_back(entry->d_name);
    closedir(dir);
    return copies;
}

// Each damaged text holds the store's owner key in a well-formed line, or
// one cut short, and a fault that a whole read would refuse. The call that
// opens a key keeps the file aside, byte for byte, writes back what is
// well-formed and nothing else, and says so.
TEST_F(RegistryFileTest, ADamagedFileIsSalvagedAndKeptAsideWhenAKeyIsOpened)
{
    const std::string section =
        "[HKEY_LOCAL_MACHINE\\Software\\OvK\\Kestrine]\n";
    // The first 9 characters are REGEDIT4 and its line end, so sound.substr(9) is the same text
    // without its header. The number is 123456.
    const std::string sound =
        "REGEDIT4\n\n" + section + "\"Owner Key\"=dword:0001e240\n";
    // A kept value implies a kept section, so sectionKept matters only where keyKept is false. In
    // the nul case the length 13 is given because a C string would end at the nul; it stops after
    // the closing quote. In the last case 0001e2 would read as 482, a plausible but wrong number,
    // so a value at the cut end of a damaged text must be dropped while its section stays.
    const struct {
        std::string text;
        bool keyKept;
        bool sectionKept; // without the key: only where it is cut short
    } damaged[] = {
        {"", false, false},
        {"REGEDIT5\n\n" + section + "\"Owner Key\"=dword:0001e240\n", true,
         true},
        {sound.substr(9), true, true},
        {"Windows Registry Editor Version 5.00\n" + sound.substr(9), true,
         true},
        {sound + "\"Seed\"=dword:0001e24g\n", true, true},
        {sound + "\"Seed\"=dword:123456789\n", true, true},
        {sound + "\"Seed\"=dword:\n", true, true},
        {sound + "\"Seed\"=dw", true, true},
        {sound + "Seed=1\n", true, true},
        {sound + "\"Seed\"=\"open\n", true, true},
        {sound + "\"Seed\"=\"bad \\n escape\"\n", true, true},
        {sound + "\"Seed\"=\"text\" after\n", true, true},
        {sound + "\"Seed\"=hex:0,1\n", true, true},
        {sound + "\"Seed\"=hex:01,\n", true, true},
        {sound + "\"\"=dword:00000001\n", true, true},
        {sound + "[HKEY_USERS\\Other]\n\"Seed\"=dword:00000001\n", true, true},
        {sound + "[-HKEY_LOCAL_MACHINE\\Software]\n", true, true},
        {sound + "[HKEY_LOCAL_MACHINE\\Software\\\\Twice]\n", true, true},
        {sound + "[HKEY_LOCAL_MACHINE\\Software\n\"Seed\"=dword:00000001\n",
         true, true},
        {sound + "  \"Indented\"=dword:00000001\n", true, true},
        {sound + std::string("\"Seed\"=\"nul\0\"\n", 13), true, true},
        {"REGEDIT4\n\"Seed\"=dword:00000001\n" + sound.substr(9), true, true},
        {sound + DeepSections(5), true, true},
        // A hex list broken before a section: the section still counts.
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\A]\n\"Seed\"=hex:01,\\\n" +
             section + "\"Owner Key\"=dword:0001e240\n",
         true, true},
        // The key's own section damaged, or its number cut short.
        {"REGEDIT4\n\n" + section.substr(0, section.size() - 2) + "\n" +
             "\"Owner Key\"=dword:0001e240\n",
         false, false},
        {"REGEDIT5\n\n" + section + "\"Owner Key\"=dword:0001e2", false,
         true},
    };
    for (const auto &c : damaged) {
        TempFolder home;
        PrivateRegistry registry(home.Path("config"));
        ASSERT_EQ(mkdir(home.Path("config").c_str(), 0700), 0);
        ASSERT_EQ(mkdir(home.Path("config/kestrine").c_str(), 0700), 0);
        home.Write("config/kestrine/registry.reg", c.text);

        const bool sectionKept = c.keyKept || c.sectionKept;
        HKEY key = NULL;
        // This first call does the recovery. When the section is lost it answers
        // ERROR_FILE_NOT_FOUND and not ERROR_REGISTRY_RECOVERED, though the copy is still made, as
        // the checks below show.
        LSTATUS opened =
            RegOpenKeyExA(HKEY_LOCAL_MACHINE, StorePath, 0, KEY_READ, &key);
        RegCloseKey(key);
        EXPECT_EQ(opened, sectionKept ? ERROR_REGISTRY_RECOVERED
                                      : ERROR_FILE_NOT_FOUND)
            << c.text;
        DWORD value = 0;
        if (c.keyKept) {
            ASSERT_EQ(GetStoreDword("Owner Key", &value), ERROR_SUCCESS);
            EXPECT_EQ(value, 0x1e240u);
        } else {
            EXPECT_EQ(GetStoreDword("Owner Key", &value), ERROR_FILE_NOT_FOUND)
                << c.text;
        }
        // Guards against two mistakes: taking a broken line in part, and giving a value below a
        // refused section line to the section before it. After [HKEY_USERS\Other], for one, a Seed
        // that was not dropped with its section would land in the store's key.
        EXPECT_EQ(GetStoreDword("Seed", &value), ERROR_FILE_NOT_FOUND)
            << c.text;

        std::vector<std::string> copies = CopiesIn(home);
        ASSERT_EQ(copies.size(), 1u) << c.text;
        EXPECT_EQ(home.Read("config/kestrine/" + copies[0]), c.text);
        EXPECT_EQ(home.Mode("config/kestrine/" + copies[0]), 0600u);
        // Only the length is compared, 24 characters of prefix and 15 of stamp, as the time is not
        // known; a name with anything added after the stamp would fail.
        EXPECT_EQ(copies[0].size(), std::string("registry.reg.unreadable-"
                                                "YYYYMMDD-HHMMSS")
                                        .size());
        char where[MAX_PATH];
        const std::string copy = home.Path("config/kestrine/" + copies[0]);
        // With too small a buffer the call returns the size needed, the nul included; with enough
        // room it returns the length without it. A path of 60 characters gives 61 and then 60.
        EXPECT_EQ(RegGetRecoveredCopyA(where, 5), copy.size() + 1);
        ASSERT_EQ(RegGetRecoveredCopyA(where, sizeof where), copy.size());
        EXPECT_EQ(std::string(where), copy);

        // Sound again: the next calls open it quietly and keep no copy more.
        DWORD disposition = 0;
        // Plain ERROR_SUCCESS shows that the salvaged text was written back, as a file still
        // damaged would be recovered again. The disposition tells whether the section survived or
        // had to be made.
        EXPECT_EQ(CreateStore(&disposition), ERROR_SUCCESS) << c.text;
        EXPECT_EQ(disposition, sectionKept ? (DWORD)REG_OPENED_EXISTING_KEY
                                           : (DWORD)REG_CREATED_NEW_KEY);
        EXPECT_EQ(CopiesIn(home), copies);
    }
}

// A recovery killed after it kept the damaged file under a second name and
// before it wrote the new text: the next one keeps that name, not another.
TEST_F(RegistryFileTest, ARecoveryKilledAfterItsCopyKeepsThatCopyOnly)
{
    MakeStoreFolder();
    const std::string text = "REGEDIT5\n[HKEY_LOCAL_MACHINE\\Software\\OvK\\"
                             "Kestrine]\n\"Owner Key\"=dword:0001e240\n";
    folder_.Write(store_ + "registry.reg", text);
    const std::string left = "registry.reg.unreadable-20200101-000000";
    // The hard link is the state such a kill leaves: one inode under two names. Its stamp lies in
    // the past, so a name made by this recovery could not be taken for it.
    ASSERT_EQ(link(folder_.Path(store_ + "registry.reg").c_str(),
                   folder_.Path(store_ + left).c_str()),
              0);
    DWORD disposition = 0;
    EXPECT_EQ(CreateStore(&disposition), ERROR_REGISTRY_RECOVERED);
    EXPECT_EQ(SetAside(), std::vector<std::string>{left});
    EXPECT_EQ(folder_.Read(store_ + left), text);
    char where[MAX_PATH];
    ASSERT_GT(RegGetRecoveredCopyA(where, sizeof where), 0u);
    EXPECT_EQ(std::string(where), folder_.Path(store_ + left));
}

// A damaged file in a folder that cannot be written is left as it was, and
// still serves what could be salvaged from it.
TEST_F(RegistryFileTest, ADamagedFileThatCannotBeWrittenBackIsStillRead)
{
    MakeStoreFolder();
    const std::string text = "REGEDIT5\n[HKEY_LOCAL_MACHINE\\Software\\OvK\\"
                             "Kestrine]\n\"Owner Key\"=dword:0001e240\n";
    folder_.Write(store_ + "registry.reg", text);
    // No lock can be taken on a folder: nothing may be written.
    ASSERT_EQ(mkdir(folder_.Path(store_ + LockFile).c_str(), 0700), 0);
    DWORD value = 0;
    // Success and not ERROR_REGISTRY_RECOVERED: with no copy made and nothing written back, no
    // recovery is reported.
    ASSERT_EQ(GetStoreDword("Owner Key", &value), ERROR_SUCCESS);
    EXPECT_EQ(value, 0x1e240u);
    DWORD disposition = 0;
    // Creating a key that exists needs no write, so the missing lock does not fail it; the new
    // value below does need one.
    EXPECT_EQ(CreateStore(&disposition), ERROR_SUCCESS);
    EXPECT_EQ(disposition, (DWORD)REG_OPENED_EXISTING_KEY);
    EXPECT_NE(SetStoreDword("Owner Key", 5), ERROR_SUCCESS);
    EXPECT_EQ(FileText(), text);
    EXPECT_TRUE(SetAside().empty());
}

// The name a file set aside at that time would take first.
std::string AsideName(time_t when)
{
    // Local time to the second, such as registry.reg.unreadable-20260101-000000. Two files set
    // aside within one second would get the same name, which the test below provokes.
    struct tm local;
    char stamp[32];
    localtime_r(&when, &local);
    strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return std::string("registry.reg.unreadable-") + stamp;
}

TEST_F(RegistryFileTest, ASecondDamagedFileNeverReplacesTheFirstSetAside)
{
    MakeStoreFolder();
    const std::string first = "REGEDIT4\n\"first\" garbage\n";
    const std::string second = "second garbage";
    DWORD disposition = 0;
    folder_.Write(store_ + "registry.reg", first);
    ASSERT_EQ(CreateStore(&disposition), ERROR_REGISTRY_RECOVERED);
    ASSERT_EQ(SetAside().size(), 1u);
    // Earlier files under the names of the next few seconds, so that the
    // second move surely meets a name that is taken.
    time_t now = time(nullptr);
    std::vector<std::string> planted;
    // Covers the seconds now to now + 4. The first copy may hold one of these names already and
    // must not be overwritten, so that one is skipped: five names are planted, or four.
    for (time_t when = now; when < now + 5; ++when)
        if (!folder_.Exists(store_ + AsideName(when))) {
            planted.push_back(AsideName(when));
            folder_.Write(store_ + planted.back(), "planted");
        }
    folder_.Write(store_ + "registry.reg", second);
    ASSERT_EQ(CreateStore(&disposition), ERROR_REGISTRY_RECOVERED);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);

    for (const std::string &name : planted)
        EXPECT_EQ(folder_.Read(store_ + name), "planted") << name;
    std::vector<std::string> texts;
    // The name the second copy took cannot be foretold, so the texts are compared as a sorted
    // list. With five planted there must be seven texts, each whole; a lost or replaced one
    // changes the list.
    for (const std::string &name : SetAside())
        texts.push_back(folder_.Read(store_ + name));
    std::sort(texts.begin(), texts.end());
    std::vector<std::string> expected(planted.size(), "planted");
    expected.push_back(first);
    expected.push_back(second);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(texts, expected);
}

TEST_F(RegistryFileTest, ReadsWhatOthersWriteByHand)
{
    const std::string value = "\"Owner Key\"=dword:0001e240";
    const std::string section =
        "[HKEY_LOCAL_MACHINE\\Software\\OvK\\Kestrine]";
    // Every text must read as 0x1e240. hex(4) lists the bytes lowest first, so 40,E2,01,00 is
    // 0x0001e240, and a backslash carries the list over a line end. Names match without regard to
    // case, a section may come again, and the later of two values wins: 1 gives way to 0x1e240.
    const std::string accepted[] = {
        "REGEDIT4\r\n\r\n" + section + "\r\n" + value + "\r\n",
        "REGEDIT4\n; saved by hand\n\n\n" + section + "\n; the key\n" + value +
            "  \n\t\n",
        "REGEDIT4\n" + section + "\n" + value,
        "REGEDIT4\n" + section + "\n\"Owner Key\"=dword:1E240\n",
        "REGEDIT4\n[hkey_local_machine\\SOFTWARE\\ovk\\KESTRINE]\n" + value,
        "REGEDIT4\n" + section + "\n\"Owner Key\"=hex(4):40,E2,01,00\n",
        "REGEDIT4\n" + section + "\n\"Owner Key\"=hex(4):40,e2,\\\n  01,00\n",
        "REGEDIT4\n" + section + "\n\"A\"=\"a\"\n[HKEY_LOCAL_MACHINE]\n" +
            section + "\n" + value,
        "REGEDIT4\n" + section + "\n\"Owner Key\"=dword:00000001\n" + value,
    };
    MakeStoreFolder();
    for (const std::string &text : accepted) {
        folder_.Write(store_ + "registry.reg", text);
        DWORD ownerKey = 0;
        EXPECT_EQ(GetStoreDword("Owner Key", &ownerKey), ERROR_SUCCESS)
            << text;
        EXPECT_EQ(ownerKey, 0x1e240u) << text;
        // Writing another value makes the file be written anew from what was read; the owner key,
        // asked for in small letters, must come through that.
        EXPECT_EQ(SetStoreDword("Seed", 2), ERROR_SUCCESS);
        EXPECT_EQ(GetStoreDword("owner key", &ownerKey), ERROR_SUCCESS);
        EXPECT_TRUE(SetAside().empty()) << text;
    }
}

TEST_F(RegistryFileTest, AStoreThatCannotBeWrittenFailsTheCallCleanly)
{
    struct Case {
        const char *what;
        const char *file;   // made a plain file
        const char *folder; // made a folder
    } cases[] = {
        {"config home is a file", "config", NULL},
        {"store folder is a file", "config/kestrine", NULL},
        {"registry is a folder", NULL, "config/kestrine/registry.reg"},
    };
    for (const Case &c : cases) {
        TempFolder home;
        PrivateRegistry registry(home.Path("config"));
        if (c.file) {
            if (std::string(c.file) != "config") {
                ASSERT_EQ(mkdir(home.Path("config").c_str(), 0700), 0);
            }
            home.Write(c.file, "not a folder");
        }
        if (c.folder) {
            ASSERT_EQ(mkdir(home.Path("config").c_str(), 0700), 0);
            ASSERT_EQ(mkdir(home.Path("config/kestrine").c_str(), 0700), 0);
            ASSERT_EQ(mkdir(home.Path(c.folder).c_str(), 0700), 0);
        }
        // Marks that show what a failed call touches: the disposition must stay 77, while the key
        // must be set to NULL.
        DWORD disposition = 77, value = 1;
        HKEY key = (HKEY)1;
        EXPECT_NE(RegCreateKeyExA(HKEY_LOCAL_MACHINE, StorePath, 0, NULL, 0,
                                  KEY_ALL_ACCESS, NULL, &key, &disposition),
                  ERROR_SUCCESS)
            << c.what;
        EXPECT_EQ(disposition, 77u) << c.what;
        EXPECT_EQ(key, (HKEY)NULL) << c.what;
        // A predefined root needs no opening, so this call and the next reach the store without
        // the key that could not be made.
        EXPECT_NE(RegSetValueExA(HKEY_LOCAL_MACHINE, "V", 0, REG_DWORD,
                                 (const BYTE *)&value, 4),
                  ERROR_SUCCESS)
            << c.what;
        EXPECT_NE(RegSetValueA(HKEY_LOCAL_MACHINE, "Software", REG_SZ, "x", 1),
                  ERROR_SUCCESS)
            << c.what;
        EXPECT_NE(GetStoreDword("V", &value), ERROR_SUCCESS) << c.what;
        if (c.file) {
            EXPECT_EQ(home.Read(c.file), "not a folder");
        }
    }
}

// A registry text of exactly size bytes, the most the reader takes, that the
// writer would write back the same: the store, then long strings.
std::string TextOfSize(size_t size)
{
    const std::string store = "\n[HKEY_LOCAL_MACHINE\\Software\\OvK]\n"
                              "\n[HKEY_LOCAL_MACHINE\\Software\\OvK\\Kestrine]\n"
                              "\"Owner Key\"=dword:0001e240\n";
    std::string text = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software]\n"
                       "\n[HKEY_LOCAL_MACHINE\\Software\\Filler]\n";
    size -= store.size();
    for (int i = 0; text.size() < size; ++i) {
        std::string start = "\"F" + std::to_string(i) + "\"=\"";
        size_t room = size - text.size() - start.size() - 2;
        // At the size used here a line needs up to 10 characters around its text, so the last
        // piece must not be too small. With room 60005, a piece of 60000 would leave 5 and the
        // next subtraction would wrap below zero; half of it, 30002, leaves 30003.
        if (room > 60000)
            room = room - 60000 < 100 ? room / 2 : 60000;
        text += start + std::string(room, 'f') + "\"\n";
    }
    return text + store;
}

TEST_F(RegistryFileTest, AChangeTooLargeToReadBackIsRefusedAndChangesNothing)
{
    MakeStoreFolder();
    // 22 bytes short of the limit: room for "Seed"=dword:00000006 exactly.
    const size_t limit = 16u << 20;
    const std::string full = TextOfSize(limit - 22);
    ASSERT_EQ(full.size(), limit - 22);
    folder_.Write(store_ + "registry.reg", full);

    HKEY key = (HKEY)1;
    DWORD disposition = 77, value = 3;
    const std::string bytes(100, 'b');
    // A new key costs at least its section line, far more than 22 bytes. As with a store that
    // cannot be written, the key comes back NULL and the disposition untouched.
    EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE,
                              "Software\\A key that passes the limit", 0, NULL,
                              0, KEY_ALL_ACCESS, NULL, &key, &disposition),
              ERROR_NO_SYSTEM_RESOURCES);
    EXPECT_EQ(key, (HKEY)NULL);
    EXPECT_EQ(disposition, 77u);
    EXPECT_EQ(SetStoreDword("A value that passes the limit", value),
              ERROR_NO_SYSTEM_RESOURCES);
    // A name two characters longer than Seed makes a line of 24 bytes, 2 over what is left, so
    // this finds a limit that is off by a little.
    EXPECT_EQ(SetStoreDword("Seed+1", value), ERROR_NO_SYSTEM_RESOURCES);
    EXPECT_EQ(RegSetValueA(HKEY_LOCAL_MACHINE, "Software\\Filler", REG_SZ,
                           bytes.c_str(), 0),
              ERROR_NO_SYSTEM_RESOURCES);
    EXPECT_EQ(FileText(), full);
    EXPECT_EQ(Names(), (std::vector<std::string>{LockFile, "registry.reg"}));
    // A refused value is not kept in memory either.
    EXPECT_EQ(GetStoreDword("A value that passes the limit", &value),
              ERROR_FILE_NOT_FOUND);

    // What still fits is written, up to the limit itself, and read back.
    ASSERT_EQ(SetStoreDword("Owner Key", 5), ERROR_SUCCESS);
    // The new owner key has eight digits like the old one, so the 22 bytes were still free; this
    // line takes them all, and the next value finds none.
    ASSERT_EQ(SetStoreDword("Seed", 6), ERROR_SUCCESS);
    EXPECT_EQ(folder_.Size(store_ + "registry.reg"), (long long)limit);
    EXPECT_EQ(SetStoreDword("More", 7), ERROR_NO_SYSTEM_RESOURCES);
    EXPECT_EQ(GetStoreDword("Owner Key", &value), ERROR_SUCCESS);
    EXPECT_EQ(value, 5u);
    EXPECT_EQ(GetStoreDword("Seed", &value), ERROR_SUCCESS);
    EXPECT_EQ(value, 6u);
    EXPECT_TRUE(SetAside().empty());
}

TEST_F(RegistryFileTest, CopiesLeftByAKilledWriteAreRemovedByTheNextWrite)
{
    MakeStoreFolder();
    ASSERT_EQ(SetStoreDword("Owner Key", 1), ERROR_SUCCESS);
    const std::string kept[] = {"registry.reg.unreadable-20260101-000000",
                                "notes.txt"};
    for (const std::string &name : kept)
        folder_.Write(store_ + name, "kept");
    // Whole copies, as a write killed before it put its file in place would leave them. Two
    // endings of different length show that the cleaning goes by the start registry.reg.new-,
    // which the kept names do not have.
    for (const char *name : {"registry.reg.new-Ab12Cd", "registry.reg.new-x"})
        folder_.Write(store_ + name, FileText());

    DWORD value = 0;
    ASSERT_EQ(GetStoreDword("Owner Key", &value), ERROR_SUCCESS);
    ASSERT_EQ(SetStoreDword("Owner Key", 2), ERROR_SUCCESS);
    EXPECT_EQ(Names(), (std::vector<std::string>{
                           LockFile, "notes.txt", "registry.reg",
                           "registry.reg.unreadable-20260101-000000"}));
    for (const std::string &name : kept)
        EXPECT_EQ(folder_.Read(store_ + name), "kept");
}

// What an observer of commits saw: the "Owner Key" in the tree the file
// held and in the one about to be written, as text ("-" for none).
std::vector<std::string> Observed;
// What RecordCommit answers. Anything but ERROR_SUCCESS stops the commit; like Observed it
// outlives a test, so each test that installs the observer sets both first.
LONG ObserverResult = ERROR_SUCCESS;

// Gives the lowest byte as a decimal number, enough for the owner keys 1 to 4 used with the
// observer. A missing value, or one that is not 4 bytes long, gives "-".
std::string OwnerKeyIn(const registry::CommitView &keys)
{
    DWORD type = 0;
    std::string data;
    if (!keys.ReadValue(std::string("HKEY_LOCAL_MACHINE\\") + StorePath,
                        "Owner Key", &type, &data) ||
        data.size() != 4)
        return "-";
    return std::to_string((unsigned char)data[0]);
}

// Notes one commit as before>after: 1>2 is a change from 1 to 2, and ->1 the first value of a key
// that had none.
LONG RecordCommit(const registry::CommitView &committed,
                  const registry::CommitView &next)
{
    Observed.push_back(OwnerKeyIn(committed) + ">" + OwnerKeyIn(next));
    return ObserverResult;
}

// The observer sees what the file holds beside what it is about to hold;
// its failure fails the call before anything is written, and a write that
// fails after it calls it back the other way round.
TEST_F(RegistryFileTest, TheCommitObserverSeesBothTreesAndFollowsBackAFailedWrite)
{
    Observed.clear();
    ObserverResult = ERROR_SUCCESS;
    registry::SetCommitObserver(RecordCommit);
    EXPECT_EQ(SetStoreDword("Owner Key", 1), ERROR_SUCCESS);
    EXPECT_EQ(Observed, (std::vector<std::string>{"->-", "->1"})) << "the key, then its value";

    const std::string before = FileText();
    // The soft limit only, so that it can be raised back without privilege.
    struct rlimit limit;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    // With 16 bytes allowed the new file cannot be written whole. SIGXFSZ is ignored because its
    // default action would end the process, where the write should fail with an error; both
    // settings are put back before the outcome is checked.
    struct rlimit tiny = {16, limit.rlim_max};
    void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    LSTATUS status = SetStoreDword("Owner Key", 2);
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, previous);
    EXPECT_NE(status, ERROR_SUCCESS);
    // The failed write adds two notes, 1>2 before it and 2>1 after it, so that an observer which
    // had followed the change can go back.
    EXPECT_EQ(Observed, (std::vector<std::string>{"->-", "->1", "1>2", "2>1"}));

    ObserverResult = ERROR_ACCESS_DENIED;
    EXPECT_EQ(SetStoreDword("Owner Key", 3), ERROR_ACCESS_DENIED);
    // The observer holds for the whole process; left in place with this result it would refuse the
    // writes of later tests.
    registry::SetCommitObserver(nullptr);
    EXPECT_EQ(FileText(), before);
    EXPECT_EQ(Names(), (std::vector<std::string>{LockFile, "registry.reg"}));
}

// Values set on an open key reach the file together, in one commit, when
// the key is flushed or closed or another call comes first, which then
// sees them; until then the file is as it was, the close of a handle they
// were not set through changes nothing, another process may change the
// file and loses nothing by it, and a process that ends before writes none
// of them. A write that fails is told by the flush.
TEST_F(RegistryFileTest, ValuesSetOnAKeyAreWrittenTogetherOrNotAtAll)
{
    enum Ending {
        Flush,
        Close,
        AnotherHandleClosedFirst,
        AnotherCall,
        AnotherProcessWritesFirst,
        ProcessEnds,
        WriteRefused
    };
    const struct {
        const char *what;
        Ending ending;
    } cases[] = {{"flushed", Flush},
                 {"closed", Close},
                 {"another handle closed first", AnotherHandleClosedFirst},
                 {"another call first", AnotherCall},
                 {"another process writes first", AnotherProcessWritesFirst},
                 {"the process ends first", ProcessEnds},
                 {"the write refused", WriteRefused}};
    for (const auto &c : cases) {
        TempFolder home;
        PrivateRegistry registry(home.Path("config"));
        // Made before the observer is installed, so Observed holds only the commit under test.
        ASSERT_EQ(SetStoreDword("Owner Key", 1), ERROR_SUCCESS);
        const std::string before = home.Read("config/kestrine/registry.reg");
        Observed.clear();
        ObserverResult =
            c.ending == WriteRefused ? ERROR_ACCESS_DENIED : ERROR_SUCCESS;
        registry::SetCommitObserver(RecordCommit);
        // Open before the values are set, as a call would write them.
        HKEY other = NULL;
        if (c.ending == AnotherHandleClosedFirst) {
            ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0,
                                    KEY_ALL_ACCESS, &other),
                      ERROR_SUCCESS);
        }
        // Forked before the values are set, it knows none of them.
        int go[2] = {-1, -1};
        pid_t writer = -1;
        if (c.ending == AnotherProcessWritesFirst) {
            ASSERT_EQ(pipe(go), 0);
            writer = fork();
            ASSERT_GE(writer, 0);
            if (writer == 0) {
                char byte = 0;
                // With the child's own copy of the write end closed, its read ends with 0 if the
                // test goes away without sending the byte, instead of waiting for ever.
                close(go[1]);
                // _exit runs no destructors, so the child does not remove the folder the test
                // still uses. Its commit is noted in its own copy of Observed, not in the test's.
                _exit(read(go[0], &byte, 1) == 1 &&
                              SetStoreDword("Other", 9) == ERROR_SUCCESS
                          ? 0
                          : 1);
            }
            close(go[0]);
        }
        // Returns the key still open: closing it here would write the values, and how that comes
        // about is what each case varies.
        auto setAll = []() {
            HKEY key = NULL;
            EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, StorePath, 0,
                                    KEY_ALL_ACCESS, &key),
                      ERROR_SUCCESS);
            // The owner key comes last, so a commit made too early would be noted as 1>1.
            for (DWORD value : {2u, 3u, 4u}) {
                const char *name = value == 2   ? "Seed 1"
                                   : value == 3 ? "Seed 2"
                                                : "Owner Key";
                EXPECT_EQ(RegSetValueExA(key, name, 0, REG_DWORD,
                                         (const BYTE *)&value, 4),
                          ERROR_SUCCESS);
            }
            return key;
        };
        LSTATUS ended = ERROR_SUCCESS;
        if (c.ending == ProcessEnds) {
            // The child ends with the key open and unflushed; the values die with its memory.
            EXPECT_EQ(StatusOfChild([&]() {
                          setAll();
                          return 0;
                      }),
                      0);
        } else {
            HKEY key = setAll();
            EXPECT_EQ(home.Read("config/kestrine/registry.reg"), before)
                << c.what << ": written before its end";
            DWORD value = 0;
            // This read opens the store again and must find the pending values, which are written
            // for it; the flush that follows has nothing more to commit.
            if (c.ending == AnotherCall) {
                EXPECT_EQ(GetStoreDword("Seed 2", &value), ERROR_SUCCESS);
                EXPECT_EQ(value, 3u) << c.what;
            }
            if (c.ending == AnotherHandleClosedFirst) {
                EXPECT_EQ(RegCloseKey(other), ERROR_SUCCESS);
                EXPECT_EQ(home.Read("config/kestrine/registry.reg"), before)
                    << c.what;
            }
            if (c.ending == AnotherProcessWritesFirst) {
                // The byte lets the other process write, and the wait makes sure its value is in
                // the file before this process commits.
                EXPECT_EQ(write(go[1], "g", 1), 1);
                close(go[1]);
                int status = 0;
                EXPECT_EQ(waitpid(writer, &status, 0), writer);
                EXPECT_TRUE(ChildExitedWith(status, 0)) << DescribeStatus(status);
            }
            const bool closing = c.ending == Close ||
                                 c.ending == AnotherHandleClosedFirst ||
                                 c.ending == AnotherProcessWritesFirst;
            // The flush or close carries the outcome of the write. After a flush the close must
            // not try again: a second try would add a note to Observed.
            ended = closing ? RegCloseKey(key) : RegFlushKey(key);
            if (!closing)
                RegCloseKey(key);
        }
        registry::SetCommitObserver(nullptr);

        const bool written = c.ending != ProcessEnds && c.ending != WriteRefused;
        EXPECT_EQ(ended, c.ending == WriteRefused ? ERROR_ACCESS_DENIED
                                                  : ERROR_SUCCESS)
            << c.what;
        // One note for three values proves one commit. The child's notes are not seen here, so the
        // case where the process ends is left out.
        if (c.ending != ProcessEnds) {
            EXPECT_EQ(Observed, std::vector<std::string>{"1>4"}) << c.what;
        }
        DWORD value = 0;
        ASSERT_EQ(GetStoreDword("Owner Key", &value), ERROR_SUCCESS);
        // After a refusal the old 1 also shows that the values are gone from memory and not only
        // kept from the file.
        EXPECT_EQ(value, written ? 4u : 1u) << c.what;
        if (written) {
            ASSERT_EQ(GetStoreDword("Seed 1", &value), ERROR_SUCCESS);
            EXPECT_EQ(value, 2u) << c.what;
        }
        if (c.ending == AnotherProcessWritesFirst) {
            ASSERT_EQ(GetStoreDword("Other", &value), ERROR_SUCCESS);
            EXPECT_EQ(value, 9u) << "the other process's value is kept";
        }
        if (!written) {
            EXPECT_EQ(home.Read("config/kestrine/registry.reg"), before)
                << c.what;
        }
    }
}

// Whatever sits at the lock's name in place of its file is the user's to
// remove: the change is refused as a mutex of that name would be, nothing
// is followed or removed, reads go on, and the words for the refusal name
// the path.
TEST_F(RegistryFileTest, AnythingButItsFileAtTheLocksNameIsRefusedAndNamed)
{
    struct Case {
        const char *what;
        void (*plant)(const std::string &lock, const std::string &target);
    } cases[] = {
        {"a link to a missing file",
         [](const std::string &lock, const std::string &target) {
             ASSERT_EQ(symlink(target.c_str(), lock.c_str()), 0);
         }},
        {"a link to a file",
         [](const std::string &lock, const std::string &target) {
             FILE *file = fopen(target.c_str(), "w");
             ASSERT_NE(file, nullptr);
             fputs("someone's file", file);
             fclose(file);
             ASSERT_EQ(symlink(target.c_str(), lock.c_str()), 0);
         }},
        {"a pipe",
         [](const std::string &lock, const std::string &) {
             ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0);
         }},
        {"a folder",
         [](const std::string &lock, const std::string &) {
             ASSERT_EQ(mkdir(lock.c_str(), 0700), 0);
         }},
    };
    for (const Case &c : cases) {
        TempFolder home, elsewhere;
        PrivateRegistry registry(home.Path("config"));
        ASSERT_EQ(SetStoreDword("Owner Key", 1), ERROR_SUCCESS) << c.what;
        const std::string lock =
            home.Path(std::string("config/kestrine/") + LockFile);
        ASSERT_EQ(unlink(lock.c_str()), 0);
        const std::string target = elsewhere.Path("target");
        c.plant(lock, target);
        const std::string text = home.Read("config/kestrine/registry.reg");
        struct stat planted;
        // lstat looks at a link itself, where stat would fail on the one whose target is missing.
        ASSERT_EQ(lstat(lock.c_str(), &planted), 0);

        EXPECT_EQ(SetStoreDword("Owner Key", 2), ERROR_INVALID_HANDLE)
            << c.what;
        char words[MAX_PATH + 64] = "";
        const DWORD length = FormatMessageA(
            FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL,
            ERROR_INVALID_HANDLE, 0, words, sizeof words, NULL);
        EXPECT_EQ(std::string(words, length),
                  "Something other than a lock is at " + lock + ".\r\n")
            << c.what;
        DWORD value = 0;
        EXPECT_EQ(GetStoreDword("Owner Key", &value), ERROR_SUCCESS);
        EXPECT_EQ(value, 1u) << c.what;
        EXPECT_EQ(home.Read("config/kestrine/registry.reg"), text);
        struct stat now;
        ASSERT_EQ(lstat(lock.c_str(), &now), 0) << c.what;
        // The same inode and mode show that the planted thing was neither removed and made again
        // nor altered.
        EXPECT_EQ(now.st_ino, planted.st_ino) << c.what;
        EXPECT_EQ(now.st_mode, planted.st_mode) << c.what;
        // The target exists only in the case that wrote it. In the others the folder must stay
        // empty; for the link to a missing file this shows that the link was not followed to
        // create it.
        if (elsewhere.Exists("target"))
            EXPECT_EQ(elsewhere.Read("target"), "someone's file");
        else
            EXPECT_TRUE(elsewhere.Names("").empty()) << c.what;
    }
}

TEST_F(RegistryFileTest, TheUsersOwnFolderIsMadePrivate)
{
    MakeStoreFolder();
    ASSERT_EQ(SetStoreDword("Owner Key", 1), ERROR_SUCCESS);
    const std::string folder = folder_.Path(store_);
    // By the first call, reading or writing.
    DWORD value = 0;
    // chmod sets the mode whatever the umask is. The folder is loosened twice, once for a read and
    // once for a write, so that each must put it right on its own.
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    EXPECT_EQ(GetStoreDword("Owner Key", &value), ERROR_SUCCESS);
    EXPECT_EQ(folder_.Mode(store_), 0700u);
    ASSERT_EQ(chmod(folder.c_str(), 0750), 0);
    EXPECT_EQ(SetStoreDword("Owner Key", 2), ERROR_SUCCESS);
    EXPECT_EQ(folder_.Mode(store_), 0700u);
}

TEST_F(RegistryFileTest, AFolderOfAnotherUserOrALinkIsRefused)
{
    const uid_t stranger = 4242;
    struct Case {
        const char *what;
        bool link; // else the folder is given to the stranger
    } cases[] = {{"another user's folder", false}, {"a link to a folder", true}};
    for (const Case &c : cases) {
        TempFolder home, elsewhere;
        PrivateRegistry registry(home.Path("config"));
        ASSERT_EQ(mkdir(home.Path("config").c_str(), 0700), 0);
        ASSERT_EQ(SetStoreDword("Owner Key", 1), ERROR_SUCCESS);
        const std::string folder = home.Path("config/kestrine");
        const std::string text = home.Read("config/kestrine/registry.reg");
        // Moved and linked back, the folder keeps its owner, mode and contents, so the link alone
        // can be the reason for the refusal.
        if (c.link) {
            const std::string real = elsewhere.Path("kestrine");
            ASSERT_EQ(rename(folder.c_str(), real.c_str()), 0);
            ASSERT_EQ(symlink(real.c_str(), folder.c_str()), 0);
        } else if (chown(folder.c_str(), stranger, stranger) != 0) {
            GTEST_SKIP() << "giving a folder away needs root";
        }

        HKEY key = (HKEY)1;
        EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, StorePath, 0, KEY_READ,
                                &key),
                  ERROR_ACCESS_DENIED)
            << c.what;
        EXPECT_EQ(key, (HKEY)NULL);
        DWORD disposition = 77, value = 0;
        EXPECT_EQ(CreateStore(&disposition), ERROR_ACCESS_DENIED) << c.what;
        EXPECT_EQ(disposition, 77u);
        EXPECT_EQ(SetStoreDword("Owner Key", 2), ERROR_ACCESS_DENIED);
        EXPECT_EQ(RegSetValueA(HKEY_LOCAL_MACHINE, "Software\\New", REG_SZ,
                               "x", 2),
                  ERROR_ACCESS_DENIED);
        EXPECT_EQ(GetStoreDword("Owner Key", &value), ERROR_ACCESS_DENIED);

        // Nothing in it changed, its mode and owner included.
        const std::string inside = c.link ? elsewhere.Path("kestrine")
                                          : folder;
        // Looks at the folder itself, which in the link case now lies in elsewhere; Names() reads
        // only the fixture's folder, so the listing is done here by hand.
        struct stat info;
        ASSERT_EQ(stat(inside.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0700u) << c.what;
        EXPECT_EQ(info.st_uid, c.link ? geteuid() : stranger) << c.what;
        std::vector<std::string> names;
        DIR *dir = opendir(inside.c_str());
        ASSERT_NE(dir, nullptr);
        while (struct dirent *entry = readdir(dir))
            if (entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        closedir(dir);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{LockFile, "registry.reg"}));
        std::string now;
        if (FILE *file = fopen((inside + "/registry.reg").c_str(), "rb")) {
            char buffer[4096];
            size_t got = fread(buffer, 1, sizeof buffer, file);
            now.assign(buffer, got);
            fclose(file);
        }
        EXPECT_EQ(now, text) << c.what;
    }
}

TEST_F(RegistryFileTest, TwoProcessesWritingAtOnceLoseNothing)
{
    const int writes = 40;
    HKEY parentKey = NULL, childKey = NULL;
    DWORD disposition = 0;
    // Both handles are opened before the fork, so each process writes through one that knows
    // nothing of the other's later values. A flush that wrote back only what its handle had seen
    // would lose them.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, StorePath, 0, NULL, 0,
                              KEY_ALL_ACCESS, NULL, &parentKey, &disposition),
              ERROR_SUCCESS);
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, StorePath, 0, NULL, 0,
                              KEY_ALL_ACCESS, NULL, &childKey, &disposition),
              ERROR_SUCCESS);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    HKEY mine = child == 0 ? childKey : parentKey;
    const std::string prefix = child == 0 ? "child " : "parent ";
    int failures = 0;
    // Each value flushed on its own: as many writes as values.
    for (DWORD i = 0; i < writes; ++i)
        if (RegSetValueExA(mine, (prefix + std::to_string(i)).c_str(), 0,
                           REG_DWORD, (const BYTE *)&i, 4) != ERROR_SUCCESS ||
            RegFlushKey(mine) != ERROR_SUCCESS)
            ++failures;
    // The child leaves with _exit, past the checks and the test framework, and tells its failures
    // by its code.
    if (child == 0)
        _exit(failures == 0 ? 0 : 1);

    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(failures, 0);
    for (const char *who : {"parent ", "child "})
        for (DWORD i = 0; i < writes; ++i) {
            DWORD value = 0xffffffff;
            std::string name = who + std::to_string(i);
            EXPECT_EQ(GetStoreDword(name.c_str(), &value), ERROR_SUCCESS)
                << name;
            EXPECT_EQ(value, i) << name;
        }
    RegCloseKey(parentKey);
    RegCloseKey(childKey);
}

// Two processes opening a damaged file at once: one recovers it, the other
// finds it sound under the lock; one copy is kept, and both read the key.
TEST_F(RegistryFileTest, TwoProcessesOpeningADamagedFileRecoverItOnce)
{
    MakeStoreFolder();
    const std::string text = "REGEDIT5\n[HKEY_LOCAL_MACHINE\\Software\\OvK\\"
                             "Kestrine]\n\"Owner Key\"=dword:0001e240\n";
    // Which process comes first is up to the scheduler; ten rounds give the orders a chance to
    // differ.
    for (int round = 0; round < 10; ++round) {
        for (const std::string &name : SetAside())
            unlink(folder_.Path(store_ + name).c_str());
        folder_.Write(store_ + "registry.reg", text);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        HKEY key = NULL;
        LSTATUS opened =
            RegOpenKeyExA(HKEY_LOCAL_MACHINE, StorePath, 0, KEY_READ, &key);
        DWORD value = 0, size = 4;
        // A reported recovery must count as opened here, or the process that recovered the file
        // would be taken for one that failed.
        bool read = RegistryKeyOpened(opened) &&
                    RegQueryValueExA(key, "Owner Key", NULL, NULL,
                                     (LPBYTE)&value, &size) == ERROR_SUCCESS &&
                    value == 0x1e240u;
        RegCloseKey(key);
        // 0 for a quiet read, 1 for a recovery, 2 for a failure. The 2s are ruled out first, so a
        // sum of 1 can only be one recovery and one quiet read; 0 would be neither and 2 both.
        const int outcome = !read ? 2 : opened == ERROR_REGISTRY_RECOVERED;
        if (child == 0)
            _exit(outcome);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << round;
        ASSERT_NE(outcome, 2) << round;
        ASSERT_NE(WEXITSTATUS(status), 2) << round;
        EXPECT_EQ(outcome + WEXITSTATUS(status), 1)
            << "recovered by both or by neither";
        ASSERT_EQ(SetAside().size(), 1u) << round;
        EXPECT_EQ(folder_.Read(store_ + SetAside()[0]), text);
    }
}

} // namespace
