// A conf file made by a run that is killed while its part is written: the
// part holds the owner key in clear, so it must go with the process, and
// kestrine.conf keeps what it held.
#include <signal.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "keys/key_mask.h"
#include "options/conf_file.h"
#include "tests/support/child_process.h"
#include "tests/support/program_fixture.h"

namespace {

const DWORD OwnerKey = 0x0A0B0C0D;
bool KillAtUnmap = false;

// Whether the mapping starts with the owner key, read through a pipe: a
// mapping that cannot be read (an address range only reserved) fails the
// write instead of the process.
bool HoldsTheKey(const void *address, size_t length)
{
    int ends[2];
    if (length < 4 || pipe(ends) != 0)
        return false;
    unsigned char bytes[4] = {0, 0, 0, 0};
    bool read = write(ends[1], address, 4) == 4 &&
                ::read(ends[0], bytes, 4) == 4;
    close(ends[0]);
    close(ends[1]);
    const unsigned char key[4] = {0x0D, 0x0C, 0x0B, 0x0A};
    return read && memcmp(bytes, key, 4) == 0;
}

} // namespace

// The stand-in lets a view go through this; the test's own takes its
// place, so that a child can be killed as it lets go of the part's view,
// once the part has been written and before it takes the conf file's name.
extern "C" int munmap(void *address, size_t length) noexcept
{
    if (KillAtUnmap && HoldsTheKey(address, length))
        raise(SIGKILL);
    return (int)syscall(SYS_munmap, address, length);
}

namespace {

class ConfFileKillTest : public ProgramTest,
                         public ::testing::WithParamInterface<bool> {
};

TEST_P(ConfFileKillTest, APartKilledOnceWrittenLeavesNothingBehind)
{
    const bool oldConf = GetParam();
    if (oldConf)
        folder_.Write("work/kestrine.conf", "old conf");
    int status = StatusOfChild([]() {
        App.MaskedOwnerKey = OwnerKey ^ KeyMask;
        KillAtUnmap = true;
        MakeConfFile(NULL);
        return 2; // not killed
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << DescribeStatus(status);
    EXPECT_EQ(folder_.Names("work"),
              oldConf ? std::vector<std::string>{"kestrine.conf"}
                      : std::vector<std::string>{});
    if (oldConf) {
        EXPECT_EQ(folder_.Read("work/kestrine.conf"), "old conf");
    }
}

INSTANTIATE_TEST_SUITE_P(OldConf, ConfFileKillTest, ::testing::Bool());

} // namespace
