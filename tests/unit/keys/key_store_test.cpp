#include <dirent.h>
#include <stdio.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>

#include "cipher/file_cipher.h"
#include <sys/stat.h>

#include "advapi32_commits.h"
#include "app/texts.h"
#include "keys/key_mask.h"
#include "keys/key_store.h"
#include "keys/random.h"
#include "options/conf_file.h"
#include "tests/support/child_process.h"
#include "tests/support/stepped_child.h"
#include "tests/support/program_fixture.h"

namespace {

class KeyStoreTest : public ProgramTest {
protected:
    // Reads one REG_DWORD of the key store as the registry holds it.
    bool StoredValue(const char *name, DWORD &value)
    {
        HKEY key = NULL;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, KeyStorePath, 0, KEY_ALL_ACCESS,
                          &key) != ERROR_SUCCESS)
            return false;
        DWORD size = 4, type = 0;
        LSTATUS status =
            RegQueryValueExA(key, name, NULL, &type, (LPBYTE)&value, &size);
        RegCloseKey(key);
        return status == ERROR_SUCCESS && type == REG_DWORD && size == 4;
    }

    // The store's key, created when missing, with name set when given.
    void StoreValue(const char *name, DWORD value)
    {
        HKEY key = NULL;
        DWORD disposition = 0;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, KeyStorePath, 0, NULL, 0,
                                  KEY_ALL_ACCESS, NULL, &key, &disposition),
                  ERROR_SUCCESS);
        if (name != NULL)
            RegSetValueExA(key, name, 0, REG_DWORD, (const BYTE *)&value, 4);
        RegCloseKey(key);
    }
    void CreateStore() { StoreValue(NULL, 0); }

    // A value of any type and length, as regedit may have put it back.
    void StoreBytes(const char *name, DWORD type, const std::string &bytes)
    {
        HKEY key = NULL;
        ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, KeyStorePath, 0,
                                KEY_ALL_ACCESS, &key),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExA(key, name, 0, type,
                                 (const BYTE *)bytes.data(),
                                 (DWORD)bytes.size()),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }

    // As if the process started again: a zeroed record, then the load.
    void Restart()
    {
        ResetAppState();
        headless::ClearMessageBoxes();
        LoadKeyState(KeyMayLiveInMemory);
    }
};

TEST_F(KeyStoreTest, FirstStartTellsTheUserAndStoresAllThreeValues)
{
    LoadKeyState(KeyMayLiveInMemory);

    auto box = OnlyBox();
    EXPECT_EQ(box.text, TextFirstStart);
    EXPECT_EQ(box.caption, AppCaption);
    EXPECT_EQ(box.flags, (UINT)MB_ICONINFORMATION);
    EXPECT_EQ(box.owner, (HWND)NULL);

    DWORD ownerKey = 0, seed1 = 0, seed2 = 0;
    ASSERT_TRUE(StoredValue(OwnerKeyValue, ownerKey));
    ASSERT_TRUE(StoredValue(Seed1Value, seed1));
    ASSERT_TRUE(StoredValue(Seed2Value, seed2));

    // The seeds are a clock reading in 100 ns units with millisecond steps,
    // and memory holds them as stored: from before the owner key's draw.
    unsigned long long clock = ((unsigned long long)seed2 << 32) | seed1;
    EXPECT_EQ(clock % 10000, 0u);
    EXPECT_GT(seed2, 0u);
    EXPECT_EQ(App.Seed1, seed1);
    EXPECT_EQ(App.Seed2, seed2);
    EXPECT_LE(ownerKey, 134217728u);
    EXPECT_EQ(App.MaskedOwnerKey, ownerKey ^ KeyMask);
}

TEST_F(KeyStoreTest, LaterStartsLoadWithoutAMessage)
{
    LoadKeyState(KeyMayLiveInMemory);
    DWORD masked = App.MaskedOwnerKey;
    App.Seed1 = 1234;
    App.Seed2 = 5678;
    SaveKeyState();

    Restart();
    EXPECT_TRUE(headless::MessageBoxes().empty());
    EXPECT_EQ(App.MaskedOwnerKey, masked);
    EXPECT_EQ(App.Seed1, 1234u);
    EXPECT_EQ(App.Seed2, 5678u);
}

// The values a store may hold by hand or after a killed start: each
// loads its owner key if it has one of exactly 4 bytes, and otherwise makes
// the first start, never taking a missing value as zero.
struct StoreContents {
    const char *label;
    bool seeds;
    DWORD ownerKeyType;     // REG_NONE: no owner key
    const char *ownerKey;   // its bytes
    size_t ownerKeySize;
    bool firstStart;
    DWORD loadedKey;        // when there is no first start
};

void PrintTo(const StoreContents &store, std::ostream *out)
{
    *out << store.label;
}

class StoreContentsTest
    : public KeyStoreTest,
      public ::testing::WithParamInterface<StoreContents> {
};

TEST_P(StoreContentsTest, LoadsAKeyOfFourBytesOrMakesTheFirstStart)
{
    const StoreContents &store = GetParam();
    CreateStore();
    if (store.seeds) {
        StoreValue(Seed1Value, 0);
        StoreValue(Seed2Value, 0);
    }
    if (store.ownerKeyType != REG_NONE)
        StoreBytes(OwnerKeyValue, store.ownerKeyType,
                   std::string(store.ownerKey, store.ownerKeySize));

    LoadKeyState(KeyMayLiveInMemory);
    if (store.seeds && !store.firstStart) {
        // The seeds as stored: zero seeds draw 14449 first.
        EXPECT_EQ(NextRandom(), 14449u);
    } else {
        EXPECT_NE(NextRandom(), 14449u);
    }
    DWORD ownerKey = 0;
    if (store.firstStart) {
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{TextFirstStart});
        ASSERT_TRUE(StoredValue(OwnerKeyValue, ownerKey));
        EXPECT_EQ(App.MaskedOwnerKey, ownerKey ^ KeyMask);
        return;
    }
    EXPECT_TRUE(headless::MessageBoxes().empty());
    EXPECT_EQ(App.MaskedOwnerKey, store.loadedKey ^ KeyMask);
    // The close writes it back as the REG_DWORD it should have been.
    SaveKeyState();
    ASSERT_TRUE(StoredValue(OwnerKeyValue, ownerKey));
    EXPECT_EQ(ownerKey, store.loadedKey);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, StoreContentsTest,
    ::testing::Values(
        // What a first start killed between its writes leaves.
        StoreContents{"SeedsWithoutOwnerKey", true, REG_NONE, "", 0, true, 0},
        StoreContents{"NoValues", false, REG_NONE, "", 0, true, 0},
        StoreContents{"OwnerKeyWithoutSeeds", false, REG_DWORD,
                      "\x56\x34\x12\x00", 4, false, 0x0123456u},
        // A key put back by hand with regedit as hex:44,33,22,11.
        StoreContents{"BinaryOwnerKey", true, REG_BINARY, "\x44\x33\x22\x11",
                      4, false, 0x11223344u},
        StoreContents{"BinaryOwnerKeyOfFiveBytes", true, REG_BINARY,
                      "\x44\x33\x22\x11\x00", 5, true, 0},
        StoreContents{"BinaryOwnerKeyOfThreeBytes", true, REG_BINARY,
                      "\x44\x33\x22", 3, true, 0}),
    [](const ::testing::TestParamInfo<StoreContents> &info) {
        return std::string(info.param.label);
    });

// What a close does with a key loaded from a conf file: keeps it in the
// store, or says it could not, once, however often the close runs.
struct ConfKeyClose {
    const char *label;
    void (*breakStore)(const TempFolder &folder); // after the start
    bool kept;
};

void PrintTo(const ConfKeyClose &close, std::ostream *out)
{
    *out << close.label;
}

class ConfKeyCloseTest : public KeyStoreTest,
                         public ::testing::WithParamInterface<ConfKeyClose> {
};

TEST_P(ConfKeyCloseTest, KeepsTheKeyOrSaysSo)
{
    LoadKeyState(KeyMayLiveInMemory);
    folder_.Write("work/kestrine.conf", std::string("\x04\x03\x02\x01", 4));
    LoadConfFile(NULL);
    if (GetParam().breakStore)
        GetParam().breakStore(folder_);
    headless::ClearMessageBoxes();
    // The main window runs its close twice: on WM_CLOSE and WM_DESTROY.
    SaveKeyState();
    SaveKeyState();
    if (!GetParam().kept) {
        ExpectOnlyBox(NULL, TextConfKeyNotKept, MB_ICONWARNING);
        return;
    }
    EXPECT_TRUE(headless::MessageBoxes().empty());
    DWORD ownerKey = 0;
    ASSERT_TRUE(StoredValue(OwnerKeyValue, ownerKey));
    EXPECT_EQ(ownerKey, 0x01020304u);
}

INSTANTIATE_TEST_SUITE_P(
    Closes, ConfKeyCloseTest,
    ::testing::Values(
        ConfKeyClose{"StoreAsItWas", NULL, true},
        ConfKeyClose{"StoreGone",
                     [](const TempFolder &folder) {
                         unlink(folder.Path("config/kestrine/registry.reg")
                                    .c_str());
                     },
                     false},
        ConfKeyClose{"StoreUnwritable",
                     [](const TempFolder &folder) {
                         // A folder where the file's temporary copy goes
                         // is no folder: every commit fails.
                         std::string store =
                             folder.Path("config/kestrine/registry.reg");
                         rename(store.c_str(), (store + ".kept").c_str());
                         mkdir(store.c_str(), 0700);
                     },
                     false}),
    [](const ::testing::TestParamInfo<ConfKeyClose> &info) {
        return std::string(info.param.label);
    });

TEST_F(KeyStoreTest, SaveWritesThePlainOwnerKey)
{
    LoadKeyState(KeyMayLiveInMemory);
    App.MaskedOwnerKey = 0x01020304u ^ KeyMask;
    SaveKeyState();
    DWORD ownerKey = 0;
    ASSERT_TRUE(StoredValue(OwnerKeyValue, ownerKey));
    EXPECT_EQ(ownerKey, 0x01020304u);
}

// Each commit the registry makes, one replace of its file.
int Commits = 0;
LONG CountCommit(const registry::CommitView &, const registry::CommitView &)
{
    ++Commits;
    return ERROR_SUCCESS;
}

// The store is written once for its three values: at a first start, and
// at the close of a run that drew file keys; a load of a store that holds
// its key writes nothing.
TEST_F(KeyStoreTest, EachWriteOfTheThreeValuesIsOneCommit)
{
    registry::SetCommitObserver(CountCommit);
    Commits = 0;
    Restart();
    const int firstStart = Commits;
    Restart();
    const int load = Commits - firstStart;
    NextRandom();
    NextRandom();
    const DWORD seed1 = App.Seed1, seed2 = App.Seed2;
    SaveKeyState();
    const int close = Commits - firstStart - load;
    registry::SetCommitObserver(nullptr);

    EXPECT_EQ(firstStart, 2) << "the store's key, then its values";
    EXPECT_EQ(load, 0);
    EXPECT_EQ(close, 1);
    DWORD value = 0;
    ASSERT_TRUE(StoredValue(Seed1Value, value));
    EXPECT_EQ(value, seed1);
    ASSERT_TRUE(StoredValue(Seed2Value, value));
    EXPECT_EQ(value, seed2);
}

TEST_F(KeyStoreTest, SaveDoesNotCreateAMissingStore)
{
    App.Seed1 = 7;
    SaveKeyState();
    DWORD value = 0;
    EXPECT_FALSE(StoredValue(Seed1Value, value));
}

// Damaged stores: the user hears of the damage and of the copy kept aside,
// and keeps the owner key when a well-formed line still holds it.
const char SoundStore[] = "[HKEY_LOCAL_MACHINE\\Software\\OvK\\Kestrine]\n"
                          "\"Rand Seed 1\"=dword:0000000b\n"
                          "\"Rand Seed 2\"=dword:00000016\n"
                          "\"Owner Key\"=dword:0001e240\n";

struct DamagedStore {
    const char *label;
    std::string text;
    bool keyKept; // 0x1e240, with the seeds 11 and 22
};

void PrintTo(const DamagedStore &store, std::ostream *out)
{
    *out << store.label;
}

class DamagedStoreTest : public KeyStoreTest,
                         public ::testing::WithParamInterface<DamagedStore> {
protected:
    // The names in the store's folder that hold the damaged text.
    std::vector<std::string> CopiesOf(const std::string &text) const
    {
        std::vector<std::string> copies;
        DIR *folder = opendir(folder_.Path("config/kestrine").c_str());
        if (folder == NULL)
            return copies;
        while (struct dirent *entry = readdir(folder)) {
            std::string name = entry->d_name;
            if (name.rfind("registry.reg.unreadable-", 0) == 0 &&
                folder_.Read("config/kestrine/" + name) == text)
                copies.push_back(name);
        }
        closedir(folder);
        return copies;
    }
};

TEST_P(DamagedStoreTest, TellsTheUserAndKeepsTheKeyItStillHolds)
{
    const DamagedStore &store = GetParam();
    mkdir(folder_.Path("config/kestrine").c_str(), 0700);
    folder_.Write("config/kestrine/registry.reg", store.text);

    LoadKeyState(KeyMayLiveInMemory);
    std::vector<std::string> copies = CopiesOf(store.text);
    ASSERT_EQ(copies.size(), 1u);
    const std::string where = TextStoreCopyIn +
                              folder_.Path("config/kestrine/" + copies[0]) +
                              TextStoreCopyEnd;
    const auto &boxes = headless::MessageBoxes();
    ASSERT_EQ(boxes.size(), store.keyKept ? 1u : 2u);
    EXPECT_EQ(boxes[0].flags, (UINT)MB_ICONWARNING);
    DWORD ownerKey = 0;
    ASSERT_TRUE(StoredValue(OwnerKeyValue, ownerKey));
    EXPECT_EQ(App.MaskedOwnerKey, ownerKey ^ KeyMask);
    if (store.keyKept) {
        EXPECT_EQ(boxes[0].text, TextStoreDamagedKeyKept + where);
        EXPECT_EQ(ownerKey, 0x1e240u);
        EXPECT_EQ(App.Seed1, 11u);
        EXPECT_EQ(App.Seed2, 22u);
    } else {
        EXPECT_EQ(boxes[0].text, TextStoreDamagedKeyLost + where);
        EXPECT_EQ(boxes[1].text, TextFirstStart);
    }

    // The store is sound again: the next start is a quiet one, and the
    // copy stays as it was.
    Restart();
    EXPECT_TRUE(headless::MessageBoxes().empty());
    EXPECT_EQ(App.MaskedOwnerKey, ownerKey ^ KeyMask);
    EXPECT_EQ(CopiesOf(store.text), copies);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, DamagedStoreTest,
    ::testing::Values(
        DamagedStore{"HeaderChanged", std::string("REGEDIT5\n\n") + SoundStore,
                     true},
        DamagedStore{"HeaderMissing", SoundStore, true},
        DamagedStore{"OtherSectionDamaged",
                     std::string("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\"
                                 "Broken\n\"x\"=dword:00000001\n\n") +
                         SoundStore + "garbage\n",
                     true},
        DamagedStore{"OwnerKeyLineDamaged",
                     std::string("REGEDIT4\n\n") +
                         "[HKEY_LOCAL_MACHINE\\Software\\OvK\\Kestrine]\n"
                         "\"Owner Key\"=dword:0001e24\x01garbage\n",
                     false},
        DamagedStore{"OwnSectionDamaged",
                     std::string("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\"
                                 "OvK\\Kestrine\n") +
                         (SoundStore + sizeof "[HKEY_LOCAL_MACHINE\\Software\\"
                                              "OvK\\Kestrine]"),
                     false},
        // A file cut short may end in a number cut short: never read.
        DamagedStore{"CutInTheOwnerKey",
                     std::string("REGEDIT5\n\n") +
                         std::string(SoundStore, sizeof SoundStore - 4),
                     false}),
    [](const ::testing::TestParamInfo<DamagedStore> &info) {
        return std::string(info.param.label);
    });

// A copy whose name would not fit in the box's name buffer is not named.
TEST_F(KeyStoreTest, ACopyTooLongToNameIsSaidToBeBesideTheStore)
{
    std::string deep = "config";
    while (folder_.Path(deep).size() < MAX_PATH)
        deep += "/" + std::string(40, 'd');
    const std::string make = "mkdir -p '" + folder_.Path(deep) + "/kestrine'";
    ASSERT_EQ(system(make.c_str()), 0);
    PrivateRegistry registry(folder_.Path(deep));
    folder_.Write(deep + "/kestrine/registry.reg",
                  std::string("REGEDIT5\n\n") + SoundStore);
    LoadKeyState(KeyMayLiveInMemory);
    ExpectOnlyBox(NULL,
                  TextStoreDamagedKeyKept TextStoreCopyBeside,
                  MB_ICONWARNING);
    EXPECT_EQ(App.MaskedOwnerKey, 0x1e240u ^ KeyMask);
}

// Ways the store cannot be opened, whatever rights the test runs with.
struct UnusableStore {
    const char *label;
    void (*make)(const TempFolder &folder);
};

void PrintTo(const UnusableStore &store, std::ostream *out)
{
    *out << store.label;
}

class UnusableStoreTest : public KeyStoreTest,
                          public ::testing::WithParamInterface<UnusableStore> {
};

TEST_P(UnusableStoreTest, SaysTheKeyCannotBeKept)
{
    GetParam().make(folder_);
    for (int start = 0; start < 2; ++start) {
        Restart();
        auto box = OnlyBox();
        EXPECT_EQ(box.text, TextKeyNotKept);
        EXPECT_EQ(box.flags, (UINT)MB_ICONWARNING);
        // The key is drawn from the clock, and the generator goes on from
        // its state after that draw.
        EXPECT_EQ(App.Seed1, App.MaskedOwnerKey ^ KeyMask);
        EXPECT_GT(App.Seed1, 14449u);
        SaveKeyState();
    }
}

// The command line could not save such a key: it makes none, and says why.
TEST_P(UnusableStoreTest, TheCommandLineGoesOnWithNoKeyItCannotKeep)
{
    GetParam().make(folder_);
    ResetAppState();
    headless::ClearMessageBoxes();
    EXPECT_FALSE(LoadKeyState(KeyMustBeKept));
    ExpectOnlyBox(NULL, TextKeyNotKeptNothingDone, MB_ICONWARNING);
    EXPECT_EQ(App.OwnerKeySource, (DWORD)OwnerKeyNone);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, UnusableStoreTest,
    ::testing::Values(
        UnusableStore{"FileWhereTheFolderShouldBe",
                      [](const TempFolder &folder) {
                          folder.Write("config/kestrine", "not a folder");
                      }},
        UnusableStore{"FolderWhereTheFileShouldBe",
                      [](const TempFolder &folder) {
                          mkdir(folder.Path("config/kestrine").c_str(), 0700);
                          mkdir(folder.Path("config/kestrine/registry.reg")
                                    .c_str(),
                                0700);
                      }},
        UnusableStore{"FolderALink",
                      [](const TempFolder &folder) {
                          mkdir(folder.Path("elsewhere").c_str(), 0700);
                          symlink(folder.Path("elsewhere").c_str(),
                                  folder.Path("config/kestrine").c_str());
                      }}),
    [](const ::testing::TestParamInfo<UnusableStore> &info) {
        return std::string(info.param.label);
    });

// --- Instances started together ------------------------------------------

// One run of the program: loads the key state, ciphers plainName and closes.
// It pauses while its first-start box shows when holdFirstStart, and before
// its close when holdClose. Exits 0 when all went as it should.
int RunInstance(SteppedChild &instance, const std::string &plainName,
                bool holdFirstStart, bool holdClose)
{
    ResetAppState();
    headless::Reset();
    if (holdFirstStart)
        headless::WhileMessageBoxShows(
            [&](const headless::MessageBoxRecord &box) {
                if (box.text == TextFirstStart)
                    instance.Pause();
            });
    LoadKeyState(KeyMayLiveInMemory);
    const bool firstStart = !headless::MessageBoxes().empty() &&
                            headless::MessageBoxes()[0].text == TextFirstStart;
    if (firstStart != holdFirstStart) {
        fprintf(stderr, "%s: %s\n", plainName.c_str(),
                holdFirstStart ? "no first start"
                               : "a box at a later start");
        return 1;
    }
    std::string cipheredName = plainName + ".xor";
    if (CipherFile(plainName.c_str(), cipheredName.c_str(), NULL) != 0) {
        fprintf(stderr, "%s: could not be ciphered\n", plainName.c_str());
        return 1;
    }
    if (holdClose)
        instance.Pause();
    SaveKeyState();
    return 0;
}

class TwoInstancesTest : public KeyStoreTest,
                         public ::testing::WithParamInterface<bool> {
};

// A starts first and its first-start box stays open while B starts, ciphers
// and is ready to close; then one closes before the other.
TEST_P(TwoInstancesTest, FirstStartTogetherKeepsOneKeyForBoth)
{
    const bool firstClosesFirst = GetParam();
    folder_.Write("work/a.txt", CountingBytes(1000));
    folder_.Write("work/b.txt", CountingBytes(777));

    SteppedChild first, second;
    first.Start([](SteppedChild &self) {
        return RunInstance(self, "a.txt", true, false);
    });
    ASSERT_TRUE(first.AwaitPause()) << "the first start showed no box";
    second.Start([](SteppedChild &self) {
        return RunInstance(self, "b.txt", false, true);
    });
    ASSERT_TRUE(second.AwaitPause()) << "the second instance did not cipher";

    if (firstClosesFirst) {
        first.Resume();
        int status = first.Finish();
        ASSERT_TRUE(ChildExitedWith(status, 0)) << DescribeStatus(status);
    }
    second.Resume();
    int status = second.Finish();
    ASSERT_TRUE(ChildExitedWith(status, 0)) << DescribeStatus(status);
    if (!firstClosesFirst) {
        first.Resume();
        status = first.Finish();
        ASSERT_TRUE(ChildExitedWith(status, 0)) << DescribeStatus(status);
    }

    // One key in the store, and both files decipher with it.
    Restart();
    EXPECT_TRUE(headless::MessageBoxes().empty());
    DWORD ownerKey = 0;
    ASSERT_TRUE(StoredValue(OwnerKeyValue, ownerKey));
    EXPECT_EQ(App.MaskedOwnerKey, ownerKey ^ KeyMask);
    ASSERT_EQ(DecipherFile("a.txt.xor", "a.back", NULL), 0);
    ASSERT_EQ(DecipherFile("b.txt.xor", "b.back", NULL), 0);
    EXPECT_EQ(folder_.Read("work/a.back"), CountingBytes(1000));
    EXPECT_EQ(folder_.Read("work/b.back"), CountingBytes(777));
}

INSTANTIATE_TEST_SUITE_P(Closes, TwoInstancesTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param
                                                    ? "FirstClosesFirst"
                                                    : "SecondClosesFirst");
                         });

// In a child: holds the key store's mutex as another instance would; NULL
// when it cannot.
HANDLE HoldStoreMutex()
{
    HANDLE mutex = CreateMutexA(NULL, FALSE, KeyStoreMutexName);
    if (mutex != NULL && WaitForSingleObject(mutex, INFINITE) == WAIT_FAILED) {
        CloseHandle(mutex);
        return NULL;
    }
    return mutex;
}

// Another instance's first start holds the store's mutex while it writes
// the values: they are waited for, not read as missing.
TEST_F(KeyStoreTest, ValuesWrittenUnderTheMutexAreWaitedFor)
{
    CreateStore();
    SteppedChild writer;
    writer.Start([](SteppedChild &self) {
        HANDLE mutex = HoldStoreMutex();
        if (mutex == NULL)
            return 1;
        self.Pause();
        usleep(300 * 1000);
        HKEY key = NULL;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, KeyStorePath, 0, KEY_ALL_ACCESS,
                          &key) != ERROR_SUCCESS)
            return 2;
        const DWORD values[] = {11, 22, 0x765432};
        const char *names[] = {Seed1Value, Seed2Value, OwnerKeyValue};
        for (int i = 0; i < 3; ++i)
            if (RegSetValueExA(key, names[i], 0, REG_DWORD,
                               (const BYTE *)&values[i], 4) != ERROR_SUCCESS)
                return 3;
        RegCloseKey(key);
        ReleaseMutex(mutex);
        return 0;
    });
    ASSERT_TRUE(writer.AwaitPause());
    writer.Resume();
    LoadKeyState(KeyMayLiveInMemory);
    int status = writer.Finish();
    ASSERT_TRUE(ChildExitedWith(status, 0)) << DescribeStatus(status);
    EXPECT_TRUE(headless::MessageBoxes().empty());
    EXPECT_EQ(App.MaskedOwnerKey, 0x0765432u ^ KeyMask);
    EXPECT_EQ(App.Seed1, 11u);
    EXPECT_EQ(App.Seed2, 22u);
}

// A first start killed after its seeds, before its owner key, while this
// instance waits for the mutex: this one makes the first start itself.
TEST_F(KeyStoreTest, AFirstStartKilledMidwayIsMadeAgainByTheNext)
{
    SteppedChild killed;
    killed.Start([](SteppedChild &self) {
        HANDLE mutex = HoldStoreMutex();
        if (mutex == NULL)
            return 1;
        HKEY key = NULL;
        DWORD disposition = 0, seed = 5;
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, KeyStorePath, 0, NULL, 0,
                            KEY_ALL_ACCESS, NULL, &key,
                            &disposition) != ERROR_SUCCESS ||
            RegSetValueExA(key, Seed1Value, 0, REG_DWORD, (const BYTE *)&seed,
                           4) != ERROR_SUCCESS)
            return 2;
        self.Pause();
        return 3;
    });
    ASSERT_TRUE(killed.AwaitPause());
    std::thread killer([&]() {
        usleep(200 * 1000);
        killed.Kill();
    });
    LoadKeyState(KeyMayLiveInMemory);
    killer.join();
    killed.Finish();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{TextFirstStart});
    DWORD ownerKey = 0;
    ASSERT_TRUE(StoredValue(OwnerKeyValue, ownerKey));
    EXPECT_EQ(App.MaskedOwnerKey, ownerKey ^ KeyMask);
    Restart();
    EXPECT_TRUE(headless::MessageBoxes().empty());
}

// An instance that hangs while it holds the mutex (or waits for its user):
// one started meanwhile waits for it, then uses the key the store holds, or,
// when it holds none, says what keeps it from the store and makes no key
// at all, neither in the store nor in memory. The store, and the registry
// file around it, are left byte for byte as they were, a missing one
// missing; so does its close.
enum HeldStoreHolds {
    NoRegistryFile,
    OtherKeysOnly,   // a registry file without the store's key
    KeyWithoutValues,
    ItsKey,          // 0x0765432 with the seeds 11 and 22
};

struct HeldStore {
    const char *label;
    HeldStoreHolds holds;
};

void PrintTo(const HeldStore &store, std::ostream *out)
{
    *out << store.label;
}

class HeldStoreTest : public KeyStoreTest,
                      public ::testing::WithParamInterface<HeldStore> {
protected:
    // The registry file's bytes, "-" when there is none.
    std::string RegistryFile() const
    {
        const std::string name = "config/kestrine/registry.reg";
        return folder_.Exists(name) ? folder_.Read(name) : "-";
    }
};

TEST_P(HeldStoreTest, IsNeverMadeASecondTime)
{
    const HeldStoreHolds holds = GetParam().holds;
    if (holds == OtherKeysOnly) {
        ASSERT_EQ(RegSetValueA(HKEY_CURRENT_USER, "Software\\Elsewhere",
                               REG_SZ, "x", 2),
                  ERROR_SUCCESS);
    }
    if (holds == KeyWithoutValues || holds == ItsKey)
        CreateStore();
    if (holds == ItsKey) {
        StoreValue(Seed1Value, 11);
        StoreValue(Seed2Value, 22);
        StoreValue(OwnerKeyValue, 0x0765432);
    }
    SteppedChild hung;
    hung.Start([](SteppedChild &self) {
        HANDLE mutex = HoldStoreMutex();
        if (mutex == NULL)
            return 1;
        self.Pause();
        return 0;
    });
    ASSERT_TRUE(hung.AwaitPause());
    const std::string before = RegistryFile();
    App.KeyStoreWaitMilliseconds = 200;
    const BOOL hasKey = LoadKeyState(KeyMayLiveInMemory);
    const std::string loaded = RegistryFile();
    SaveKeyState();
    const std::string after = RegistryFile();
    hung.Resume();
    hung.Finish();

    EXPECT_EQ(loaded, before);
    EXPECT_EQ(after, before);
    if (holds == ItsKey) {
        EXPECT_TRUE(hasKey);
        EXPECT_TRUE(headless::MessageBoxes().empty());
        EXPECT_EQ(App.MaskedOwnerKey, 0x0765432u ^ KeyMask);
        EXPECT_EQ(App.Seed1, 11u);
        return;
    }
    EXPECT_FALSE(hasKey);
    ExpectOnlyBox(NULL, TextKeyStoreBusy, MB_ICONWARNING);
    EXPECT_EQ(App.OwnerKeySource, (DWORD)OwnerKeyNone);
    EXPECT_TRUE(headless::MessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Stores, HeldStoreTest,
    ::testing::Values(HeldStore{"WithoutARegistryFile", NoRegistryFile},
                      HeldStore{"WithOtherKeysOnly", OtherKeysOnly},
                      HeldStore{"WithoutAKey", KeyWithoutValues},
                      HeldStore{"WithItsKey", ItsKey}),
    [](const ::testing::TestParamInfo<HeldStore> &info) {
        return std::string(info.param.label);
    });

// Real first starts killed at moments spread over their first milliseconds:
// whatever the kill left, the next start keeps a key in the store, with a
// first start or without a word, never one in memory only.
TEST_F(KeyStoreTest, EveryKillDuringAFirstStartHealsAtTheNextStart)
{
    for (int round = 0; round < 24; ++round) {
        unlink(registry_->File().c_str());
        SteppedChild start;
        start.Start([](SteppedChild &self) {
            self.Pause();
            ResetAppState();
            headless::Reset();
            LoadKeyState(KeyMayLiveInMemory);
            return 0;
        });
        ASSERT_TRUE(start.AwaitPause());
        start.Resume();
        usleep((useconds_t)round * 500);
        start.Kill();
        start.Finish();

        Restart();
        std::vector<std::string> boxes = BoxTexts();
        EXPECT_TRUE(boxes.empty() ||
                    boxes == std::vector<std::string>{TextFirstStart})
            << "round " << round << ": " << boxes[0];
        DWORD ownerKey = 0;
        ASSERT_TRUE(StoredValue(OwnerKeyValue, ownerKey)) << round;
        EXPECT_EQ(App.MaskedOwnerKey, ownerKey ^ KeyMask) << round;
    }
}

} // namespace
