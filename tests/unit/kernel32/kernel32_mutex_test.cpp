// Named mutexes: one owner at a time across processes and threads, a mutex
// whose owner died or let go of its handle is abandoned, not lost, and
// their files are kept in the private folder of the registry, where nothing
// planted at a lock's name is ever followed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32.h"
#include "tests/support/child_process.h"
#include "tests/support/stepped_child.h"
#include "tests/support/temp_folder.h"

namespace {

const char Name[] = "Kestrine Test Mutex";

class MutexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char *previous = getenv("XDG_CONFIG_HOME");
        hadConfig_ = previous != NULL;
        if (previous)
            previousConfig_ = previous;
        setenv("XDG_CONFIG_HOME", folder_.Root().c_str(), 1);
    }
    void TearDown() override
    {
        if (hadConfig_)
            setenv("XDG_CONFIG_HOME", previousConfig_.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

    // The files in the private folder, which a new name adds one to.
    std::vector<std::string> LockFiles() const
    {
        return folder_.Names("kestrine");
    }
    // The name of the file that holds the mutex of that name: the one a
    // first handle to it adds.
    std::string LockFileOf(const char *name)
    {
        std::vector<std::string> before = LockFiles();
        HANDLE mutex = CreateMutexA(NULL, FALSE, name);
        EXPECT_NE(mutex, (HANDLE)NULL) << name;
        std::vector<std::string> after = LockFiles();
        CloseHandle(mutex);
        for (const std::string &file : after)
            if (std::find(before.begin(), before.end(), file) == before.end())
                return file;
        ADD_FAILURE() << "no file for " << name;
        return "";
    }

    TempFolder folder_;
    bool hadConfig_ = false;
    std::string previousConfig_;
};

// A child that owns the mutex (and says how its wait ended in its exit code
// when asked) and pauses; then releases it and ends when let go on.
int OwnAndPause(SteppedChild &self, const char *name, bool release)
{
    HANDLE mutex = CreateMutexA(NULL, FALSE, name);
    if (mutex == NULL)
        return 2;
    if (WaitForSingleObject(mutex, INFINITE) != WAIT_OBJECT_0)
        return 3;
    self.Pause();
    if (release && !ReleaseMutex(mutex))
        return 4;
    CloseHandle(mutex);
    return 0;
}

// How a wait of at most milliseconds ends in a fresh child, which releases
// what it got.
DWORD WaitInChild(const char *name, DWORD milliseconds)
{
    int status = StatusOfChild([&]() {
        HANDLE mutex = CreateMutexA(NULL, FALSE, name);
        if (mutex == NULL)
            return 100;
        DWORD result = WaitForSingleObject(mutex, milliseconds);
        if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED)
            ReleaseMutex(mutex);
        CloseHandle(mutex);
        return result == WAIT_OBJECT_0    ? 0
               : result == WAIT_ABANDONED ? 1
               : result == WAIT_TIMEOUT   ? 2
                                          : 3;
    });
    static const DWORD results[] = {WAIT_OBJECT_0, WAIT_ABANDONED,
                                    WAIT_TIMEOUT, WAIT_FAILED};
    for (int code = 0; code < 4; ++code)
        if (ChildExitedWith(status, code))
            return results[code];
    ADD_FAILURE() << DescribeStatus(status);
    return WAIT_FAILED;
}

TEST_F(MutexTest, OneProcessOwnsItAtATime)
{
    SteppedChild owner;
    owner.Start(
        [](SteppedChild &self) { return OwnAndPause(self, Name, true); });
    ASSERT_TRUE(owner.AwaitPause());
    EXPECT_EQ(WaitInChild(Name, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitInChild(Name, 100), WAIT_TIMEOUT);
    // Other names are other mutexes.
    EXPECT_EQ(WaitInChild("Kestrine Other Mutex", 0), WAIT_OBJECT_0);
    // The session's prefix names the same mutex.
    EXPECT_EQ(WaitInChild((std::string("Local\\") + Name).c_str(), 0),
              WAIT_TIMEOUT);
    owner.Resume();
    int status = owner.Finish();
    ASSERT_TRUE(ChildExitedWith(status, 0)) << DescribeStatus(status);
    EXPECT_EQ(WaitInChild(Name, 0), WAIT_OBJECT_0);
}

TEST_F(MutexTest, AWaiterGetsItWhenTheOwnerReleasesIt)
{
    SteppedChild owner;
    owner.Start(
        [](SteppedChild &self) { return OwnAndPause(self, Name, true); });
    ASSERT_TRUE(owner.AwaitPause());
    std::thread releaser([&]() {
        usleep(200 * 1000);
        owner.Resume();
    });
    EXPECT_EQ(WaitInChild(Name, INFINITE), WAIT_OBJECT_0);
    releaser.join();
    int status = owner.Finish();
    EXPECT_TRUE(ChildExitedWith(status, 0)) << DescribeStatus(status);
}

// An owner that ends without ReleaseMutex: killed, or its handle closed.
TEST_F(MutexTest, AnOwnerThatNeverReleasesLeavesItAbandoned)
{
    for (bool killed : {true, false}) {
        SteppedChild owner;
        owner.Start([](SteppedChild &self) {
            return OwnAndPause(self, Name, false);
        });
        ASSERT_TRUE(owner.AwaitPause());
        if (killed)
            owner.Kill();
        else
            owner.Resume();
        owner.Finish();
        EXPECT_EQ(WaitInChild(Name, 0), WAIT_ABANDONED) << killed;
        // Released by the one that found it abandoned: sound again.
        EXPECT_EQ(WaitInChild(Name, 0), WAIT_OBJECT_0) << killed;
    }
}

TEST_F(MutexTest, TheOwningThreadMayWaitAgainAndReleasesAsOften)
{
    HANDLE mutex = CreateMutexA(NULL, FALSE, Name);
    ASSERT_NE(mutex, (HANDLE)NULL);
    // A second handle of the same name is the same mutex.
    HANDLE again = CreateMutexA(NULL, FALSE, Name);
    ASSERT_NE(again, (HANDLE)NULL);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);

    SetLastError(0);
    EXPECT_FALSE(ReleaseMutex(mutex));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_OWNER);
    ASSERT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    ASSERT_EQ(WaitForSingleObject(again, 0), WAIT_OBJECT_0);

    // Another thread of the process does not own it meanwhile.
    DWORD otherWait = 0;
    BOOL otherRelease = TRUE;
    std::thread other([&]() {
        otherRelease = ReleaseMutex(mutex);
        otherWait = WaitForSingleObject(mutex, 50);
    });
    other.join();
    EXPECT_FALSE(otherRelease);
    EXPECT_EQ(otherWait, WAIT_TIMEOUT);

    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(WaitInChild(Name, 0), WAIT_TIMEOUT); // still held once
    EXPECT_TRUE(ReleaseMutex(again));
    EXPECT_FALSE(ReleaseMutex(mutex));
    EXPECT_EQ(WaitInChild(Name, 0), WAIT_OBJECT_0);

    std::thread taker([&]() { otherWait = WaitForSingleObject(mutex, 0); });
    taker.join();
    EXPECT_EQ(otherWait, WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(again));
    EXPECT_TRUE(CloseHandle(mutex));
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_FAILED);
    // The other thread never released it: abandoned with the last handle.
    EXPECT_EQ(WaitInChild(Name, 0), WAIT_ABANDONED);
}

TEST_F(MutexTest, NamesAreFilesOfTheirOwnInAPrivateFolder)
{
    struct Case {
        const char *name;
        bool valid;
    } cases[] = {
        {"a/b", true},   {"a%2Fb", true}, {"..", true},
        {"a\\b", false}, {"Local\\a\\b", false},
    };
    for (const Case &c : cases) {
        HANDLE mutex = CreateMutexA(NULL, FALSE, c.name);
        EXPECT_EQ(mutex != NULL, c.valid) << c.name;
        if (mutex) {
            EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0) << c.name;
        }
    }
    // Each of the valid names is held now, none through another's file.
    EXPECT_EQ(WaitInChild("a/b", 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitInChild("a%2Fb", 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitInChild("..", 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitInChild("a%2F", 0), WAIT_OBJECT_0);
    EXPECT_EQ(folder_.Mode("kestrine"), 0700u);
    // Four names, four plain files beside each other.
    std::vector<std::string> files = LockFiles();
    EXPECT_EQ(files.size(), 4u);
    for (const std::string &file : files) {
        struct stat info;
        ASSERT_EQ(lstat(folder_.Path("kestrine/" + file).c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode)) << file;
    }
}

TEST_F(MutexTest, AFolderThatIsALinkOrNotPrivateIsMadeSafeOrRefused)
{
    TempFolder elsewhere;
    ASSERT_EQ(mkdir(elsewhere.Path("target").c_str(), 0700), 0);
    ASSERT_EQ(symlink(elsewhere.Path("target").c_str(),
                      folder_.Path("kestrine").c_str()),
              0);
    SetLastError(0);
    EXPECT_EQ(CreateMutexA(NULL, FALSE, Name), (HANDLE)NULL);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_TRUE(elsewhere.Names("target").empty());

    ASSERT_EQ(unlink(folder_.Path("kestrine").c_str()), 0);
    ASSERT_EQ(mkdir(folder_.Path("kestrine").c_str(), 0755), 0);
    HANDLE mutex = CreateMutexA(NULL, FALSE, Name);
    ASSERT_NE(mutex, (HANDLE)NULL);
    EXPECT_EQ(folder_.Mode("kestrine"), 0700u);
    std::vector<std::string> files = LockFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(folder_.Mode("kestrine/" + files[0]), 0600u);
    CloseHandle(mutex);
}

// What may be found at a lock's name, put there by the user's own programs
// or, with root's help, by someone else: each is refused as a name held by
// an object of another kind, in words that name its path, and nothing it
// points to is read, written or made.
struct PlantedLock {
    const char *label;
    // Puts it at path; false when the system does not allow it here.
    bool (*plant)(const std::string &path, const TempFolder &elsewhere);
};

void PrintTo(const PlantedLock &planted, std::ostream *out)
{
    *out << planted.label;
}

class PlantedLockTest : public MutexTest,
                        public ::testing::WithParamInterface<PlantedLock> {
};

TEST_P(PlantedLockTest, IsRefusedAndNeverFollowed)
{
    const std::string lock = folder_.Path("kestrine/" + LockFileOf(Name));
    ASSERT_EQ(unlink(lock.c_str()), 0);
    TempFolder elsewhere;
    elsewhere.Write("kept", "0123");
    if (!GetParam().plant(lock, elsewhere))
        GTEST_SKIP() << ChildSkipsText;

    SetLastError(0);
    EXPECT_EQ(CreateMutexA(NULL, FALSE, Name), (HANDLE)NULL);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    char words[MAX_PATH + 64] = "";
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL,
        ERROR_INVALID_HANDLE, 0, words, sizeof words, NULL);
    EXPECT_EQ(std::string(words, length),
              "Something other than a lock is at " + lock + ".\r\n");
    EXPECT_EQ(elsewhere.Names(""), std::vector<std::string>{"kept"});
    EXPECT_EQ(elsewhere.Read("kept"), "0123");

    // Once it is gone, the name is a mutex again.
    ASSERT_EQ(system(("rm -rf '" + lock + "'").c_str()), 0);
    EXPECT_EQ(WaitInChild(Name, 0), WAIT_OBJECT_0);
}

INSTANTIATE_TEST_SUITE_P(
    Plants, PlantedLockTest,
    ::testing::Values(
        PlantedLock{"LinkToAFile",
                    [](const std::string &path, const TempFolder &elsewhere) {
                        return symlink(elsewhere.Path("kept").c_str(),
                                       path.c_str()) == 0;
                    }},
        PlantedLock{"LinkToNothing",
                    [](const std::string &path, const TempFolder &elsewhere) {
                        return symlink(elsewhere.Path("made").c_str(),
                                       path.c_str()) == 0;
                    }},
        PlantedLock{"SecondNameOfAFile",
                    [](const std::string &path, const TempFolder &elsewhere) {
                        return link(elsewhere.Path("kept").c_str(),
                                    path.c_str()) == 0;
                    }},
        PlantedLock{"Pipe",
                    [](const std::string &path, const TempFolder &) {
                        return mkfifo(path.c_str(), 0600) == 0;
                    }},
        PlantedLock{"Folder",
                    [](const std::string &path, const TempFolder &) {
                        return mkdir(path.c_str(), 0700) == 0;
                    }},
        // Only root can give a file away.
        PlantedLock{"FileOfAnotherUser",
                    [](const std::string &path, const TempFolder &) {
                        int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0600);
                        bool given = fd >= 0 && fchown(fd, 65534, 65534) == 0;
                        if (fd >= 0)
                            close(fd);
                        return given;
                    }}),
    [](const ::testing::TestParamInfo<PlantedLock> &info) {
        return std::string(info.param.label);
    });

} // namespace
