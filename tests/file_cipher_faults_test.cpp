// File operations when the system fails them halfway: a file size limit, a
// full disk, an input cut short while it is mapped. Each must end in a clean
// "The file was not mapped correctly !", never in a crash or a signal.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "app/texts.h"
#include "cipher/file_cipher.h"
#include "support/child_process.h"
#include "support/program_fixture.h"

namespace {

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
    int status = StatusOfChild([&] {
        struct rlimit limit = {64 << 10, 64 << 10};
        setrlimit(RLIMIT_FSIZE, &limit);
        if (CipherFile("big", "big.xor", NULL) != 1)
            return 20;
        return OnlyNotMappedShown();
    });
    EXPECT_TRUE(ChildExitedWith(status, 0)) << DescribeStatus(status);
    EXPECT_EQ(folder_.Read("work/big.xor"), "old output");
}

TEST_F(FileCipherFaultTest, FullDiskIsAFailureNotACrash)
{
    folder_.Write("work/big", CountingBytes(1 << 20));
    mkdir(folder_.Path("small").c_str(), 0700);
    std::string small = folder_.Path("small");
    int status = StatusOfChild([&] {
        if (!MountSmallDisk(small, "256k"))
            return ChildSkipped;
        if (CipherFile("big", (small + "/big.xor").c_str(), NULL) != 1)
            return 20;
        return OnlyNotMappedShown();
    });
    if (ChildExitedWith(status, ChildSkipped))
        GTEST_SKIP() << "no mount namespace for a small disk here";
    EXPECT_TRUE(ChildExitedWith(status, 0)) << DescribeStatus(status);
}

TEST_F(FileCipherFaultTest, InputCutShortWhileMappedIsAFailure)
{
    const size_t length = 128u << 20;
    folder_.Write("work/big", std::string(length, 'k'));
    std::string in = folder_.Path("work/big");
    std::string out = folder_.Path("work/big.xor");

    int status = StatusOfChild([&] {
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
    EXPECT_TRUE(ChildExitedWith(status, 0)) << DescribeStatus(status);
}

} // namespace
