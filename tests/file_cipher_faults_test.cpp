// File operations when the system fails them halfway: a file size limit, a
// full disk, an input cut short while it is mapped. Each must end in a clean
// "The file was not mapped correctly !", never in a crash or a signal.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>

#include "app/texts.h"
#include "cipher/file_cipher.h"
#include "support/program_fixture.h"

namespace {

const int ChildSkipped = 77;

// Runs body in a child process and returns its exit code, or -signal when
// a signal ended it.
int InChild(const std::function<int()> &body)
{
    pid_t child = fork();
    if (child == 0)
        _exit(body());
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status))
        return -WTERMSIG(status);
    return WEXITSTATUS(status);
}

// 0 when the only box shown is the mapping failure.
int OnlyNotMappedShown()
{
    const auto &boxes = headless::MessageBoxes();
    return boxes.size() == 1 && boxes[0].text == TextNotMapped ? 0 : 10;
}

class FileCipherFaultTest : public ProgramTest {};

TEST_F(FileCipherFaultTest, FileSizeLimitIsAFailureNotAKill)
{
    folder_.Write("work/big", CountingBytes(1 << 20));
    folder_.Write("work/big.xor", "old output");
    int code = InChild([&] {
        struct rlimit limit = {64 << 10, 64 << 10};
        setrlimit(RLIMIT_FSIZE, &limit);
        if (CipherFile("big", "big.xor", NULL) != 1)
            return 20;
        return OnlyNotMappedShown();
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(folder_.Read("work/big.xor"), "old output");
}

// Joins a mount namespace of its own and puts a small tmpfs on folder.
bool MountSmallDisk(const std::string &folder)
{
    if (unshare(CLONE_NEWNS) != 0) {
        uid_t uid = getuid();
        gid_t gid = getgid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        auto write = [](const char *file, const std::string &text) {
            int fd = open(file, O_WRONLY);
            bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) ==
                                     (ssize_t)text.size();
            if (fd >= 0)
                close(fd);
            return ok;
        };
        write("/proc/self/setgroups", "deny");
        if (!write("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !write("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return false;
    }
    if (mount(NULL, "/", NULL, MS_REC | MS_PRIVATE, NULL) != 0)
        return false;
    return mount("kestrine-test", folder.c_str(), "tmpfs", 0, "size=256k") == 0;
}

TEST_F(FileCipherFaultTest, FullDiskIsAFailureNotACrash)
{
    folder_.Write("work/big", CountingBytes(1 << 20));
    mkdir(folder_.Path("small").c_str(), 0700);
    std::string small = folder_.Path("small");
    int code = InChild([&] {
        if (!MountSmallDisk(small))
            return ChildSkipped;
        if (CipherFile("big", (small + "/big.xor").c_str(), NULL) != 1)
            return 20;
        return OnlyNotMappedShown();
    });
    if (code == ChildSkipped)
        GTEST_SKIP() << "no mount namespace for a small disk here";
    EXPECT_EQ(code, 0);
}

TEST_F(FileCipherFaultTest, InputCutShortWhileMappedIsAFailure)
{
    const size_t length = 128u << 20;
    folder_.Write("work/big", std::string(length, 'k'));
    std::string in = folder_.Path("work/big");
    std::string out = folder_.Path("work/big.xor");

    int code = InChild([&] {
        // Cuts the input as soon as the output has been given its length,
        // that is while the transform is running.
        std::atomic<bool> done(false);
        std::thread cutter([&] {
            struct stat info;
            while (!done && (stat(out.c_str(), &info) != 0 || info.st_size == 0))
                std::this_thread::yield();
            truncate(in.c_str(), 4096);
        });
        int result = CipherFile(in.c_str(), out.c_str(), NULL);
        done = true;
        cutter.join();
        if (result != 1)
            return 20;
        return OnlyNotMappedShown();
    });
    EXPECT_EQ(code, 0);
}

} // namespace
