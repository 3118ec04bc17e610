#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "cipher/file_cipher.h"
#include <sys/stat.h>

#include "app/texts.h"
#include "keys/key_mask.h"
#include "keys/key_store.h"
#include "keys/random.h"
#include "options/conf_file.h"
#include "support/child_process.h"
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

void PrintTo(const IncompleteStore &store, std::ostream *out)
{
    *out << store.label;
}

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

// --- Instances started together ------------------------------------------

// A program instance in a child process, which tells the test over a pipe
// where it is and waits there until the test lets it go on.
class Instance {
public:
    // Forks; body runs in the child with this instance as its link to the
    // test, and its result is the child's exit code.
    void Start(const std::function<int(Instance &)> &body)
    {
        int toTest[2], toChild[2];
        ASSERT_EQ(pipe(toTest), 0);
        ASSERT_EQ(pipe(toChild), 0);
        fflush(NULL);
        pid_ = fork();
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            close(toTest[0]);
            close(toChild[1]);
            out_ = toTest[1];
            in_ = toChild[0];
            _exit(body(*this));
        }
        close(toTest[1]);
        close(toChild[0]);
        in_ = toTest[0];
        out_ = toChild[1];
    }

    // In the child: tells the test it has come to a point, and waits.
    void Pause()
    {
        char step = 'p';
        if (write(out_, &step, 1) != 1 || read(in_, &step, 1) != 1)
            _exit(90);
    }

    // In the test: waits until the child pauses; false when it ended or
    // took far too long instead.
    bool AwaitPause()
    {
        struct pollfd ready = {in_, POLLIN, 0};
        char step = 0;
        return poll(&ready, 1, 30000) == 1 && read(in_, &step, 1) == 1;
    }

    void Resume()
    {
        char step = 'r';
        EXPECT_EQ(write(out_, &step, 1), 1);
    }

    // The child's wait status, once it has ended.
    int Finish()
    {
        close(out_);
        int status = 0;
        waitpid(pid_, &status, 0);
        close(in_);
        return status;
    }

    ~Instance()
    {
        if (pid_ > 0 && waitpid(pid_, NULL, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, NULL, 0);
        }
    }

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
};

// One run of the program: loads the key state, ciphers plainName and closes.
// It pauses while its first-start box shows when holdFirstStart, and before
// its close when holdClose. Exits 0 when all went as it should.
int RunInstance(Instance &instance, const std::string &plainName,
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
    LoadKeyState();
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

    Instance first, second;
    first.Start([](Instance &self) {
        return RunInstance(self, "a.txt", true, false);
    });
    ASSERT_TRUE(first.AwaitPause()) << "the first start showed no box";
    second.Start([](Instance &self) {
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

// A store whose values come a moment after the key itself, as when another
// first start is writing them: they are waited for, not read as zeros.
TEST_F(KeyStoreTest, ValuesWrittenAMomentLaterAreWaitedFor)
{
    CreateStore();
    // The values land in one rename with nothing to flush, so that a busy
    // disk cannot stretch the moment past the time the store is waited for.
    const std::string store = registry_->File();
    Instance writer;
    writer.Start([store](Instance &) {
        usleep(300 * 1000);
        const std::string staged = store + ".test";
        FILE *text = fopen(staged.c_str(), "w");
        if (text == NULL)
            return 1;
        fputs("REGEDIT4\n\n"
              "[HKEY_LOCAL_MACHINE\\Software\\OvK\\Kestrine]\n"
              "\"Rand Seed 1\"=dword:0000000b\n"
              "\"Rand Seed 2\"=dword:00000016\n"
              "\"Owner Key\"=dword:00765432\n",
              text);
        if (fclose(text) != 0 || chmod(staged.c_str(), 0600) != 0 ||
            rename(staged.c_str(), store.c_str()) != 0)
            return 2;
        return 0;
    });
    LoadKeyState();
    int status = writer.Finish();
    ASSERT_TRUE(ChildExitedWith(status, 0)) << DescribeStatus(status);
    EXPECT_TRUE(headless::MessageBoxes().empty());
    EXPECT_EQ(App.MaskedOwnerKey, 0x0765432u ^ KeyMask);
    EXPECT_EQ(App.Seed1, 11u);
    EXPECT_EQ(App.Seed2, 22u);
}

} // namespace
