// Where the key store is kept for a user who may not write the machine's
// keys: in the machine's store where it can be written, otherwise in the
// user's own; an owner key that can be read anywhere is never replaced by
// a new one.
//
// Windows refuses such a user every right but reading on the machine's
// keys. The Linux registry has no rights per key, so this test stands in
// for them: it is linked with the calls that open a key wrapped (see
// tests/CMakeLists.txt), and they refuse on the keys it marks read-only
// what Windows refuses there.
#include <strings.h>

#include <string>
#include <vector>

#include "app/texts.h"
#include "keys/key_mask.h"
#include "keys/key_store.h"
#include "options/conf_file.h"
#include "tests/support/program_fixture.h"

extern "C" {
LSTATUS __real_RegCreateKeyExA(HKEY parent, LPCSTR subKey, DWORD reserved,
                               LPSTR keyClass, DWORD options, REGSAM access,
                               LPSECURITY_ATTRIBUTES security, PHKEY result,
                               LPDWORD disposition);
LSTATUS __real_RegOpenKeyExA(HKEY parent, LPCSTR subKey, DWORD options,
                             REGSAM access, PHKEY result);
}

namespace {

// A key and everything below it that the user may only read; "" for the
// whole root.
struct ReadOnlyKey {
    HKEY root;
    std::string path;
};
std::vector<ReadOnlyKey> readOnlyKeys;

bool IsReadOnly(HKEY root, LPCSTR subKey)
{
    const std::string path = subKey ? subKey : "";
    for (const ReadOnlyKey &key : readOnlyKeys) {
        if (key.root != root)
            continue;
        if (key.path.empty() ||
            (strncasecmp(path.c_str(), key.path.c_str(), key.path.size()) ==
                 0 &&
             (path.size() == key.path.size() ||
              path[key.path.size()] == '\\')))
            return true;
    }
    return false;
}

bool AsksToWrite(REGSAM access)
{
    return (access & ~(REGSAM)KEY_READ) != 0;
}

} // namespace

// As Windows has it: a key the user may only read opens for reading only,
// and no key can be made below it.
extern "C" LSTATUS __wrap_RegCreateKeyExA(HKEY parent, LPCSTR subKey,
                                          DWORD reserved, LPSTR keyClass,
                                          DWORD options, REGSAM access,
                                          LPSECURITY_ATTRIBUTES security,
                                          PHKEY result, LPDWORD disposition)
{
    if (!IsReadOnly(parent, subKey))
        return __real_RegCreateKeyExA(parent, subKey, reserved, keyClass,
                                      options, access, security, result,
                                      disposition);
    *result = NULL;
    if (AsksToWrite(access))
        return ERROR_ACCESS_DENIED;
    LSTATUS opened = __real_RegOpenKeyExA(parent, subKey, 0, access, result);
    if (opened == ERROR_FILE_NOT_FOUND)
        return ERROR_ACCESS_DENIED;
    if (opened == ERROR_SUCCESS && disposition)
        *disposition = REG_OPENED_EXISTING_KEY;
    return opened;
}

extern "C" LSTATUS __wrap_RegOpenKeyExA(HKEY parent, LPCSTR subKey,
                                        DWORD options, REGSAM access,
                                        PHKEY result)
{
    if (IsReadOnly(parent, subKey) && AsksToWrite(access)) {
        *result = NULL;
        return ERROR_ACCESS_DENIED;
    }
    return __real_RegOpenKeyExA(parent, subKey, options, access, result);
}

namespace {

const DWORD OldKey = 0x0765432;   // with the seeds 11 and 22
const DWORD OtherKey = 0x0123456; // with the seeds 33 and 44

// Puts a whole key state at root\path, as an earlier run left it.
void Leave(HKEY root, LPCSTR path, DWORD ownerKey, DWORD seed1,
                  DWORD seed2)
{
    HKEY key = NULL;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(root, path, 0, NULL, 0, KEY_ALL_ACCESS,
                              NULL, &key, &disposition),
              ERROR_SUCCESS);
    const DWORD values[] = {seed1, seed2, ownerKey};
    const char *names[] = {Seed1Value, Seed2Value, OwnerKeyValue};
    for (int i = 0; i < 3; ++i)
        RegSetValueExA(key, names[i], 0, REG_DWORD,
                       (const BYTE *)&values[i], 4);
    RegCloseKey(key);
}

class StorePlacesTest : public ProgramTest {
protected:
    void TearDown() override
    {
        readOnlyKeys.clear();
        ProgramTest::TearDown();
    }

    // The value name of the store at root, when it holds 4 bytes of it.
    static bool Stored(HKEY root, const char *name, DWORD *value)
    {
        HKEY key = NULL;
        if (RegOpenKeyExA(root, KeyStorePath, 0, KEY_READ, &key) !=
            ERROR_SUCCESS)
            return false;
        DWORD size = 4;
        LSTATUS status =
            RegQueryValueExA(key, name, NULL, NULL, (LPBYTE)value, &size);
        RegCloseKey(key);
        return status == ERROR_SUCCESS && size == 4;
    }

    void Restart()
    {
        ResetAppState();
        headless::ClearMessageBoxes();
        ASSERT_TRUE(LoadKeyState(KeyMayLiveInMemory));
    }
};

// One situation a start may find, and what it must make of it.
struct StorePlace {
    const char *label;
    void (*make)(); // the stores, then the keys the user may only read
    bool firstStart;
    DWORD ownerKey;  // without a first start
    HKEY keptIn;     // the store that holds the key after the start
    bool keptByRun;  // that store is the run's own: seeds saved at close
    DWORD machineKey; // the machine's store's own key, kept as it was; or 0
};

void PrintTo(const StorePlace &place, std::ostream *out)
{
    *out << place.label;
}

void MachineReadOnly()
{
    readOnlyKeys.push_back({HKEY_LOCAL_MACHINE, "Software"});
}

void MachineReadOnlyWithKey()
{
    Leave(HKEY_LOCAL_MACHINE, KeyStorePath, OldKey, 11, 22);
    MachineReadOnly();
}

void NothingWritable()
{
    readOnlyKeys.push_back({HKEY_LOCAL_MACHINE, ""});
    readOnlyKeys.push_back({HKEY_CURRENT_USER, ""});
}

class StorePlaceTest : public StorePlacesTest,
                       public ::testing::WithParamInterface<StorePlace> {
};

TEST_P(StorePlaceTest, KeepsTheKeyWhereItCanAndNeverMakesASecond)
{
    const StorePlace &place = GetParam();
    place.make();
    ASSERT_TRUE(LoadKeyState(KeyMayLiveInMemory));
    DWORD ownerKey = App.MaskedOwnerKey ^ KeyMask;
    if (place.firstStart) {
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{TextFirstStart});
    } else {
        EXPECT_TRUE(headless::MessageBoxes().empty());
        EXPECT_EQ(ownerKey, place.ownerKey);
    }
    DWORD stored = 0;
    ASSERT_TRUE(Stored(place.keptIn, OwnerKeyValue, &stored));
    EXPECT_EQ(stored, ownerKey);
    // The machine's store is never written where it is read-only, and
    // never made for a user who may not write it.
    DWORD machineKey = 0;
    if (place.keptIn == HKEY_CURRENT_USER) {
        EXPECT_EQ(Stored(HKEY_LOCAL_MACHINE, OwnerKeyValue, &machineKey),
                  place.machineKey != 0);
        EXPECT_EQ(machineKey, place.machineKey);
    }

    // The close saves the generator where the key is kept, or nowhere.
    App.Seed1 = 1234;
    SaveKeyState();
    DWORD seed1 = 0;
    ASSERT_TRUE(Stored(place.keptIn, Seed1Value, &seed1));
    EXPECT_EQ(seed1 == 1234, place.keptByRun);

    // The next start finds the same key without a word.
    Restart();
    EXPECT_TRUE(headless::MessageBoxes().empty());
    EXPECT_EQ(App.MaskedOwnerKey, ownerKey ^ KeyMask);
}

INSTANTIATE_TEST_SUITE_P(
    Places, StorePlaceTest,
    ::testing::Values(
        StorePlace{"MachineStoreWritable", [] {}, true, 0, HKEY_LOCAL_MACHINE,
                   true, 0},
        StorePlace{"MachineStoreReadOnlyWithKey", MachineReadOnlyWithKey,
                   false, OldKey, HKEY_CURRENT_USER, true, OldKey},
        StorePlace{"MachineStoreReadOnlyEmpty", MachineReadOnly, true, 0,
                   HKEY_CURRENT_USER, true, 0},
        StorePlace{"VirtualStoreKey",
                   [] {
                       Leave(HKEY_CURRENT_USER,
                                              VirtualStorePath, OldKey, 11,
                                              22);
                       MachineReadOnly();
                   },
                   false, OldKey, HKEY_CURRENT_USER, true, 0},
        StorePlace{"VirtualStoreKeyOf64BitWindows",
                   [] {
                       Leave(HKEY_CURRENT_USER,
                                              VirtualStoreWow64Path, OldKey,
                                              11, 22);
                       MachineReadOnly();
                   },
                   false, OldKey, HKEY_CURRENT_USER, true, 0},
        // A key that a conf file brought into the user's store since.
        StorePlace{"UserStoreBeforeMachineStore",
                   [] {
                       Leave(HKEY_CURRENT_USER, KeyStorePath,
                                              OtherKey, 33, 44);
                       MachineReadOnlyWithKey();
                   },
                   false, OtherKey, HKEY_CURRENT_USER, true, OldKey},
        // The user's key from runs without the right, now run with it.
        StorePlace{"UserStoreKeyWhereTheMachineStoreIsWritable",
                   [] {
                       Leave(HKEY_CURRENT_USER, KeyStorePath,
                                              OtherKey, 33, 44);
                   },
                   false, OtherKey, HKEY_LOCAL_MACHINE, true, 0},
        StorePlace{"NothingWritableButAMachineKey",
                   [] {
                       Leave(HKEY_LOCAL_MACHINE, KeyStorePath,
                                              OldKey, 11, 22);
                       NothingWritable();
                   },
                   false, OldKey, HKEY_LOCAL_MACHINE, false, 0}),
    [](const ::testing::TestParamInfo<StorePlace> &info) {
        return std::string(info.param.label);
    });

// Where neither store can be written and no key read, every start says so
// and its key lives in memory only.
TEST_F(StorePlacesTest, NothingWritableKeepsNoKey)
{
    NothingWritable();
    for (int start = 0; start < 2; ++start) {
        Restart();
        ExpectOnlyBox(NULL, TextKeyNotKept, MB_ICONWARNING);
        EXPECT_EQ(App.OwnerKeySource, (DWORD)OwnerKeyInMemoryOnly);
        SaveKeyState();
        DWORD value = 0;
        EXPECT_FALSE(Stored(HKEY_LOCAL_MACHINE, OwnerKeyValue, &value));
        EXPECT_FALSE(Stored(HKEY_CURRENT_USER, OwnerKeyValue, &value));
    }
}

// A key loaded from a conf file is kept where the run keeps its key: in the
// user's store, which the next start then reads before the machine's.
TEST_F(StorePlacesTest, AConfKeyIsKeptInTheUsersStore)
{
    MachineReadOnlyWithKey();
    ASSERT_TRUE(LoadKeyState(KeyMayLiveInMemory));
    folder_.Write("work/kestrine.conf", std::string("\x04\x03\x02\x01", 4));
    LoadConfFile(NULL);
    headless::ClearMessageBoxes();
    SaveKeyState();
    EXPECT_TRUE(headless::MessageBoxes().empty());
    DWORD value = 0;
    ASSERT_TRUE(Stored(HKEY_CURRENT_USER, OwnerKeyValue, &value));
    EXPECT_EQ(value, 0x01020304u);
    ASSERT_TRUE(Stored(HKEY_LOCAL_MACHINE, OwnerKeyValue, &value));
    EXPECT_EQ(value, OldKey);
    Restart();
    EXPECT_EQ(App.MaskedOwnerKey, 0x01020304u ^ KeyMask);
}

} // namespace
