// First starts of many instances at once, each a process of its own, with
// the store's lock attacked the ways another user, or a program of the
// user's own, could attack it: they agree on one key, or make none at all
// where the lock cannot be had.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/texts.h"
#include "keys/key_mask.h"
#include "keys/key_store.h"
#include "tests/support/child_process.h"
#include "tests/support/program_fixture.h"

namespace {

// How many instances start at once in each case.
const int Instances = 8;
const DWORD StoredKey = 0x0765432;

// What one start found, as its process tells it.
struct StartOutcome {
    bool hasKey;
    DWORD maskedKey;
    std::vector<std::string> boxes;
};

// A child: waits until every other is ready too, then starts as the program
// does and writes what it found to report.
void StartWhenLetGo(int go, int report)
{
    char byte = 0;
    while (read(go, &byte, 1) < 0 && errno == EINTR) {
    }
    ResetAppState();
    headless::Reset();
    const BOOL hasKey = LoadKeyState(KeyMayLiveInMemory);
    std::ostringstream text;
    text << (hasKey ? 1 : 0) << ' ' << App.MaskedOwnerKey << '\n';
    for (const headless::MessageBoxRecord &box : headless::MessageBoxes())
        text << box.text << '\0';
    const std::string bytes = text.str();
    size_t written = 0;
    while (written < bytes.size()) {
        ssize_t step = write(report, bytes.data() + written,
                             bytes.size() - written);
        if (step <= 0)
            break;
        written += (size_t)step;
    }
    _exit(written == bytes.size() ? 0 : 1);
}

StartOutcome ReadOutcome(int report)
{
    std::string bytes;
    char buffer[512];
    ssize_t got;
    while ((got = read(report, buffer, sizeof buffer)) != 0) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        bytes.append(buffer, (size_t)got);
    }
    StartOutcome outcome{false, 0, {}};
    const size_t lineEnd = bytes.find('\n');
    if (lineEnd == std::string::npos)
        return outcome;
    int hasKey = 0;
    std::istringstream line(bytes.substr(0, lineEnd));
    line >> hasKey >> outcome.maskedKey;
    outcome.hasKey = hasKey == 1;
    std::string boxes = bytes.substr(lineEnd + 1);
    for (size_t at = 0; at < boxes.size();) {
        size_t end = boxes.find('\0', at);
        outcome.boxes.push_back(boxes.substr(at, end - at));
        at = end + 1;
    }
    return outcome;
}

// Starts count instances, let go all at one moment.
std::vector<StartOutcome> StartTogether(int count)
{
    int go[2];
    EXPECT_EQ(pipe(go), 0);
    std::vector<pid_t> children;
    std::vector<int> reports;
    for (int i = 0; i < count; ++i) {
        int report[2];
        EXPECT_EQ(pipe(report), 0);
        pid_t child = fork();
        if (child == 0) {
            close(go[1]);
            close(report[0]);
            StartWhenLetGo(go[0], report[1]);
        }
        close(report[1]);
        children.push_back(child);
        reports.push_back(report[0]);
    }
    close(go[0]);
    close(go[1]); // every child reads the end of the pipe at once
    std::vector<StartOutcome> outcomes;
    for (size_t i = 0; i < children.size(); ++i) {
        outcomes.push_back(ReadOutcome(reports[i]));
        close(reports[i]);
        int status = 0;
        waitpid(children[i], &status, 0);
        EXPECT_TRUE(ChildExitedWith(status, 0)) << DescribeStatus(status);
    }
    return outcomes;
}

// Where an attack is made. The runtime folder is open to anyone's attack
// ($XDG_RUNTIME_DIR, or /tmp without it); the private folder is the
// registry's.
struct Places {
    std::string runtimeLocks; // $XDG_RUNTIME_DIR/kestrine
    std::string privateFolder;
    std::string lock; // the store's lock file in the private folder
    std::string registryLock; // the lock file of the registry's changes
    const TempFolder *elsewhere;
};

enum Outcome {
    OneKeyMade,      // by one of them, used by all
    StoredKeyUsed,   // the key already stored, by all, without a word
    NoKeyMade,       // none: each is told what to remove from the lock's place
    NoKeyMadeAtTheRegistryLock, // the same, at the registry's lock
    NoStoreAtAll,    // each is told its key cannot be kept
};

struct LockAttack {
    const char *label;
    // False when the system does not allow it here.
    bool (*plant)(const Places &places);
    bool keyStored;
    Outcome outcome;
};

void PrintTo(const LockAttack &attack, std::ostream *out)
{
    *out << attack.label;
}

bool MakeFolder(const std::string &path)
{
    return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

bool Replace(const std::string &path)
{
    return unlink(path.c_str()) == 0 || errno == ENOENT;
}

// Only root can give a file away.
bool GiveAway(const std::string &path)
{
    return chown(path.c_str(), 65534, 65534) == 0 && geteuid() == 0;
}

// The name the store's lock had in the runtime folder, for the attacks
// that wait there for it.
std::string RuntimeLock(const Places &places)
{
    return places.runtimeLocks + "/" KeyStoreMutexName;
}

const LockAttack Attacks[] = {
    {"NothingPlanted", [](const Places &) { return true; }, false,
     OneKeyMade},
    {"RuntimeVariableUnset",
     [](const Places &) { return unsetenv("XDG_RUNTIME_DIR") == 0; }, false,
     OneKeyMade},
    {"LinkInTheRuntimeFolder",
     [](const Places &places) {
         return MakeFolder(places.runtimeLocks) &&
                Replace(RuntimeLock(places)) &&
                symlink(places.elsewhere->Path("x").c_str(),
                        RuntimeLock(places).c_str()) == 0;
     },
     false, OneKeyMade},
    {"PipeInTheRuntimeFolder",
     [](const Places &places) {
         return MakeFolder(places.runtimeLocks) &&
                Replace(RuntimeLock(places)) &&
                mkfifo(RuntimeLock(places).c_str(), 0600) == 0;
     },
     false, OneKeyMade},
    {"FolderInTheRuntimeFolder",
     [](const Places &places) {
         return MakeFolder(places.runtimeLocks) &&
                Replace(RuntimeLock(places)) &&
                mkdir(RuntimeLock(places).c_str(), 0700) == 0;
     },
     false, OneKeyMade},
    {"RuntimeFolderOfAnotherUser",
     [](const Places &places) {
         return MakeFolder(places.runtimeLocks) &&
                GiveAway(places.runtimeLocks);
     },
     false, OneKeyMade},
    {"LinkAtTheLock",
     [](const Places &places) {
         return Replace(places.lock) &&
                symlink(places.elsewhere->Path("x").c_str(),
                        places.lock.c_str()) == 0;
     },
     false, NoKeyMade},
    {"PipeAtTheLock",
     [](const Places &places) {
         return Replace(places.lock) && mkfifo(places.lock.c_str(), 0600) == 0;
     },
     false, NoKeyMade},
    {"FolderAtTheLock",
     [](const Places &places) {
         return Replace(places.lock) &&
                mkdir(places.lock.c_str(), 0700) == 0;
     },
     false, NoKeyMade},
    {"LockOfAnotherUser",
     [](const Places &places) { return GiveAway(places.lock); }, false,
     NoKeyMade},
    {"LinkAtTheRegistryLock",
     [](const Places &places) {
         return Replace(places.registryLock) &&
                symlink(places.elsewhere->Path("x").c_str(),
                        places.registryLock.c_str()) == 0;
     },
     false, NoKeyMadeAtTheRegistryLock},
    {"PipeAtTheRegistryLock",
     [](const Places &places) {
         return Replace(places.registryLock) &&
                mkfifo(places.registryLock.c_str(), 0600) == 0;
     },
     false, NoKeyMadeAtTheRegistryLock},
    {"FolderAtTheRegistryLock",
     [](const Places &places) {
         return Replace(places.registryLock) &&
                mkdir(places.registryLock.c_str(), 0700) == 0;
     },
     false, NoKeyMadeAtTheRegistryLock},
    {"PipeAtTheLockOfAStoreWithItsKey",
     [](const Places &places) {
         return Replace(places.lock) && mkfifo(places.lock.c_str(), 0600) == 0;
     },
     true, StoredKeyUsed},
    {"PrivateFolderOfAnotherUser",
     [](const Places &places) { return GiveAway(places.privateFolder); },
     false, NoStoreAtAll},
    {"PrivateFolderALink",
     [](const Places &places) {
         return system(("rm -rf '" + places.privateFolder + "'").c_str()) ==
                    0 &&
                symlink(places.elsewhere->Root().c_str(),
                        places.privateFolder.c_str()) == 0;
     },
     false, NoStoreAtAll},
};

// What a start says when something else sits at that lock's name: the
// outcome, and the reason that names its path.
std::string RefusedLockText(const std::string &lock)
{
    return TextLockNotOurs "\r\nSomething other than a lock is at " + lock +
           ".";
}

// What each start must have found and said.
void ExpectStart(const StartOutcome &outcome, Outcome expected,
                 const Places &places, const std::string &seen)
{
    const std::vector<std::string> quiet;
    switch (expected) {
    case OneKeyMade:
        EXPECT_TRUE(outcome.hasKey) << seen;
        EXPECT_TRUE(outcome.boxes.empty() ||
                    outcome.boxes == std::vector<std::string>{TextFirstStart})
            << seen;
        break;
    case StoredKeyUsed:
        EXPECT_TRUE(outcome.hasKey) << seen;
        EXPECT_EQ(outcome.boxes, quiet) << seen;
        break;
    case NoKeyMade:
    case NoKeyMadeAtTheRegistryLock:
        EXPECT_FALSE(outcome.hasKey) << seen;
        EXPECT_EQ(outcome.boxes,
                  std::vector<std::string>{RefusedLockText(
                      expected == NoKeyMade ? places.lock
                                            : places.registryLock)})
            << seen;
        break;
    case NoStoreAtAll:
        EXPECT_EQ(outcome.boxes, std::vector<std::string>{TextKeyNotKept})
            << seen;
        break;
    }
}

class LockAttackTest : public ProgramTest,
                       public ::testing::WithParamInterface<LockAttack> {
protected:
    // The file that a step adds to the private folder, other than the
    // registry file itself.
    std::string FileAddedBy(const std::function<void()> &step)
    {
        const std::string folder = "config/kestrine";
        std::vector<std::string> before = folder_.Names(folder);
        step();
        std::vector<std::string> after = folder_.Names(folder);
        for (const std::string &name : after)
            if (name != "registry.reg" &&
                std::find(before.begin(), before.end(), name) == before.end())
                return folder_.Path(folder + "/" + name);
        ADD_FAILURE() << "the step made no file";
        return "";
    }

    // The file that a first handle to the store's mutex adds.
    std::string LockFile()
    {
        return FileAddedBy([]() {
            HANDLE mutex = CreateMutexA(NULL, FALSE, KeyStoreMutexName);
            EXPECT_NE(mutex, (HANDLE)NULL);
            CloseHandle(mutex);
        });
    }

    // The file that the registry's first change adds beside its own.
    std::string RegistryLockFile()
    {
        return FileAddedBy([]() {
            HKEY key = NULL;
            EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Elsewhere",
                                      0, NULL, 0, KEY_ALL_ACCESS, NULL, &key,
                                      NULL),
                      ERROR_SUCCESS);
            RegCloseKey(key);
        });
    }

    void StoreKey()
    {
        HKEY key = NULL;
        DWORD disposition = 0, value = StoredKey;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, KeyStorePath, 0, NULL, 0,
                                  KEY_ALL_ACCESS, NULL, &key, &disposition),
                  ERROR_SUCCESS);
        RegSetValueExA(key, OwnerKeyValue, 0, REG_DWORD, (const BYTE *)&value,
                       4);
        RegCloseKey(key);
    }

    // The owner key the store holds now.
    static bool StoredOwnerKey(DWORD *value)
    {
        HKEY key = NULL;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, KeyStorePath, 0, KEY_READ,
                          &key) != ERROR_SUCCESS)
            return false;
        DWORD size = 4;
        LSTATUS status = RegQueryValueExA(key, OwnerKeyValue, NULL, NULL,
                                          (LPBYTE)value, &size);
        RegCloseKey(key);
        return status == ERROR_SUCCESS && size == 4;
    }

    TempFolder elsewhere_;
};

TEST_P(LockAttackTest, InstancesStartedTogetherAgreeOnOneKey)
{
    const LockAttack &attack = GetParam();
    Places places{std::string(getenv("XDG_RUNTIME_DIR")) + "/kestrine",
                  folder_.Path("config/kestrine"), LockFile(),
                  RegistryLockFile(), &elsewhere_};
    if (attack.keyStored)
        StoreKey();
    if (!attack.plant(places))
        GTEST_SKIP() << ChildSkipsText;

    std::vector<StartOutcome> outcomes = StartTogether(Instances);
    std::set<DWORD> keys;
    int firstStarts = 0;
    for (const StartOutcome &outcome : outcomes) {
        if (outcome.hasKey)
            keys.insert(outcome.maskedKey);
        firstStarts += (int)std::count(outcome.boxes.begin(),
                                       outcome.boxes.end(), TextFirstStart);
    }
    const std::string seen = std::to_string(keys.size()) + " keys, " +
                             std::to_string(firstStarts) + " first starts";
    DWORD stored = 0;
    const bool hasStored = StoredOwnerKey(&stored);
    for (const StartOutcome &outcome : outcomes)
        ExpectStart(outcome, attack.outcome, places, seen);
    switch (attack.outcome) {
    case OneKeyMade:
    case StoredKeyUsed:
        ASSERT_EQ(keys.size(), 1u) << seen;
        EXPECT_EQ(firstStarts, attack.outcome == OneKeyMade ? 1 : 0) << seen;
        ASSERT_TRUE(hasStored) << seen;
        EXPECT_EQ(*keys.begin(), stored ^ KeyMask) << seen;
        break;
    case NoKeyMade:
    case NoKeyMadeAtTheRegistryLock:
        EXPECT_FALSE(hasStored) << seen;
        break;
    case NoStoreAtAll:
        EXPECT_EQ(firstStarts, 0) << seen;
        break;
    }
    // Nothing was made or written through a planted link.
    EXPECT_TRUE(elsewhere_.Names("").empty()) << seen;
}

INSTANTIATE_TEST_SUITE_P(
    Attacks, LockAttackTest, ::testing::ValuesIn(Attacks),
    [](const ::testing::TestParamInfo<LockAttack> &info) {
        return std::string(info.param.label);
    });

} // namespace
