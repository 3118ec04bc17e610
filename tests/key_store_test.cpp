#include <dirent.h>
#include <sys/stat.h>

#include "app/texts.h"
#include "keys/key_mask.h"
#include "keys/key_store.h"
#include "keys/random.h"
#include "options/conf_file.h"
#include "support/program_fixture.h"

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

    // As if the process started again: a zeroed record, then the load.
    void Restart()
    {
        ResetAppState();
        headless::ClearMessageBoxes();
        LoadKeyState();
    }
};

TEST_F(KeyStoreTest, FirstStartTellsTheUserAndStoresAllThreeValues)
{
    LoadKeyState();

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
    LoadKeyState();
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

// A store that another first start has not filled yet, or never will.
struct IncompleteStore {
    const char *label;
    bool seeds;
    bool ownerKey;
};

class IncompleteStoreTest
    : public KeyStoreTest,
      public ::testing::WithParamInterface<IncompleteStore> {
};

TEST_P(IncompleteStoreTest, NeverTakesAMissingValueAsZero)
{
    const IncompleteStore &store = GetParam();
    CreateStore();
    if (store.seeds) {
        StoreValue(Seed1Value, 0);
        StoreValue(Seed2Value, 0);
    }
    if (store.ownerKey)
        StoreValue(OwnerKeyValue, 0x0123456u);

    LoadKeyState();
    // Zero seeds would draw 14449 first.
    EXPECT_NE(NextRandom(), 14449u);
    if (store.ownerKey) {
        EXPECT_TRUE(headless::MessageBoxes().empty());
        EXPECT_EQ(App.MaskedOwnerKey, 0x0123456u ^ KeyMask);
    } else {
        auto box = OnlyBox();
        EXPECT_EQ(box.text, TextKeyNotKept);
        EXPECT_EQ(box.flags, (UINT)MB_ICONWARNING);
        EXPECT_EQ(box.owner, (HWND)NULL);
        EXPECT_NE(App.MaskedOwnerKey, KeyMask);
        // The key of this run lives in memory only: the close leaves the
        // store without one rather than with one nobody can find again.
        std::string before = folder_.Read("config/kestrine/registry.reg");
        SaveKeyState();
        EXPECT_EQ(folder_.Read("config/kestrine/registry.reg"), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stores, IncompleteStoreTest,
    ::testing::Values(IncompleteStore{"SeedsWithoutOwnerKey", true, false},
                      IncompleteStore{"OwnerKeyWithoutSeeds", false, true},
                      IncompleteStore{"NoValues", false, false}),
    [](const ::testing::TestParamInfo<IncompleteStore> &info) {
        return std::string(info.param.label);
    });

TEST_F(KeyStoreTest, KeyLoadedFromAConfFileIsKeptAtClose)
{
    StoreValue(Seed1Value, 1);
    LoadKeyState();
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{TextKeyNotKept});
    folder_.Write("work/kestrine.conf", std::string("\x04\x03\x02\x01", 4));
    LoadConfFile(NULL);
    SaveKeyState();
    DWORD ownerKey = 0;
    ASSERT_TRUE(StoredValue(OwnerKeyValue, ownerKey));
    EXPECT_EQ(ownerKey, 0x01020304u);
}

TEST_F(KeyStoreTest, SaveWritesThePlainOwnerKey)
{
    LoadKeyState();
    App.MaskedOwnerKey = 0x01020304u ^ KeyMask;
    SaveKeyState();
    DWORD ownerKey = 0;
    ASSERT_TRUE(StoredValue(OwnerKeyValue, ownerKey));
    EXPECT_EQ(ownerKey, 0x01020304u);
}

TEST_F(KeyStoreTest, SaveDoesNotCreateAMissingStore)
{
    App.Seed1 = 7;
    SaveKeyState();
    DWORD value = 0;
    EXPECT_FALSE(StoredValue(Seed1Value, value));
}

TEST_F(KeyStoreTest, DamagedStoreIsAFirstStartAndIsKeptAside)
{
    mkdir(folder_.Path("config/kestrine").c_str(), 0700);
    const std::string damaged =
        "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\OvK\\Kestrine]\n"
        "\"Owner Key\"=dword:0001e24\x01garbage\n";
    folder_.Write("config/kestrine/registry.reg", damaged);

    LoadKeyState();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{TextFirstStart});
    DWORD ownerKey = 0;
    ASSERT_TRUE(StoredValue(OwnerKeyValue, ownerKey));
    EXPECT_EQ(App.MaskedOwnerKey, ownerKey ^ KeyMask);

    // The old file survives, byte for byte, beside the new one.
    int keptAside = 0;
    DIR *folder = opendir(folder_.Path("config/kestrine").c_str());
    ASSERT_NE(folder, nullptr);
    while (struct dirent *entry = readdir(folder)) {
        std::string name = entry->d_name;
        if (name.rfind("registry.reg.", 0) == 0 && name != "registry.reg.lock" &&
            folder_.Read("config/kestrine/" + name) == damaged)
            ++keptAside;
    }
    closedir(folder);
    EXPECT_EQ(keptAside, 1);
}

// Ways the store cannot be opened, whatever rights the test runs with.
struct UnusableStore {
    const char *label;
    void (*make)(const TempFolder &folder);
};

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
                      }}),
    [](const ::testing::TestParamInfo<UnusableStore> &info) {
        return std::string(info.param.label);
    });

} // namespace
