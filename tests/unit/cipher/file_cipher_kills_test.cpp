// File operations cut short by a kill between any two of their steps, and
// two processes writing one output at once. At every instant the output's
// name holds the previous output or the new whole one; a part that a kill
// cuts off while it is written vanishes with the process, one that a kill
// leaves stays where it is, and the next run leaves it alone.
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <iostream>
#include <random>

#include "app/texts.h"
#include "cipher/file_cipher.h"
#include "cipher/file_pair.h"
#include "keys/key_mask.h"
#include "tests/support/child_process.h"
#include "tests/support/program_fixture.h"

namespace {

// Where a child is killed: after a step of the operation, or at a step of
// the stand-in's placing: at the first or the second link of the unnamed
// part (straight to the output's name; for a replace, to its own name
// first), at the rename over a previous output, or once the outcome
// shows.
enum KillPoint {
    NoKill,
    AfterPartCreated,
    AfterPartHalfWritten,
    AtFirstLink,
    AtSecondLink,
    AtRename,
    AtOutcome
};

KillPoint ArmedPoint = NoKill;
int LinksMade = 0;

void KillHere(KillPoint point)
{
    if (ArmedPoint == point)
        raise(SIGKILL);
}

} // namespace

// The stand-in links and renames through these; the test's own take their
// place, so that a child can be killed at the very step.
extern "C" int linkat(int fromFolder, const char *from, int toFolder,
                      const char *to, int flags) noexcept
{
    KillHere(++LinksMade == 1 ? AtFirstLink : AtSecondLink);
    return (int)syscall(SYS_linkat, fromFolder, from, toFolder, to, flags);
}

extern "C" int rename(const char *from, const char *to) noexcept
{
    KillHere(AtRename);
    return (int)syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, 0);
}

namespace {

const char PreviousOutput[] = "the previous output, to be kept whole";

class KilledOperationTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        App.MaskedOwnerKey = 0x00C0FFEEu ^ KeyMask;
        plain_ = CountingBytes(3 << 20);
        folder_.Write("work/plain", plain_);
    }

    // What "out" deciphers to, "" when it does not.
    std::string Deciphered(const std::string &out)
    {
        headless::ClearMessageBoxes();
        std::string back = out + ".back";
        if (DecipherFile(out.c_str(), back.c_str(), NULL) != 0)
            return "";
        std::string bytes = folder_.Read("work/" + back);
        unlink(folder_.Path("work/" + back).c_str());
        return bytes;
    }

    std::string plain_;
};

// What a kill leaves: the output's name holds the previous output, the
// new one or nothing, and a part is left only by a kill between the
// replace's link of the part under its own name and its rename over the
// previous output, whole.
enum Output { NoOutput, Previous, New };

struct KillCase {
    const char *label;
    KillPoint point;
    bool previous; // an output was there before
    Output output;
    bool partLeft;
};

class KillPointTest : public KilledOperationTest,
                      public ::testing::WithParamInterface<KillCase> {};

// The child runs the operation's steps as CipherFile runs them, and is
// killed at the chosen one.
int CipherKilledAt(KillPoint point)
{
    ArmedPoint = point;
    LinksMade = 0;
    if (point == AfterPartCreated || point == AfterPartHalfWritten) {
        if (OpenFilePair("plain", "out", 0, 8 + (3 << 20), ReplaceAnyFile,
                         NULL) != 0)
            return 1;
        KillHere(AfterPartCreated);
        static BYTE half[1 << 20];
        OVERLAPPED at;
        DWORD written;
        WriteOutputAt(half, sizeof half, 0, at, written);
        KillHere(AfterPartHalfWritten);
        return 2;
    }
    headless::WhileMessageBoxShows(
        [](const headless::MessageBoxRecord &) { KillHere(AtOutcome); });
    CipherFile("plain", "out", NULL);
    return 2; // not killed
}

TEST_P(KillPointTest, OutputIsThePreviousOrTheNewAndTheNextRunWorks)
{
    const KillCase &c = GetParam();
    if (c.previous)
        folder_.Write("work/out", PreviousOutput);

    int status = StatusOfChild([&]() { return CipherKilledAt(c.point); });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << DescribeStatus(status);

    std::vector<std::string> left = {"out", "out.part", "plain"};
    if (!c.partLeft)
        left.erase(left.begin() + 1);
    if (c.output == NoOutput)
        left.erase(left.begin());
    ASSERT_EQ(folder_.Names("work"), left);
    if (c.output == Previous) {
        EXPECT_EQ(folder_.Read("work/out"), PreviousOutput);
    }
    if (c.output == New) {
        EXPECT_TRUE(Deciphered("out") == plain_);
    }
    std::string stale = c.partLeft ? folder_.Read("work/out.part") : "";
    if (c.partLeft) {
        EXPECT_TRUE(Deciphered("out.part") == plain_);
    }

    headless::ClearMessageBoxes();
    ASSERT_EQ(CipherFile("plain", "out", NULL), 0);
    EXPECT_TRUE(Deciphered("out") == plain_);
    left = {"out", "out.part", "plain"};
    if (!c.partLeft) {
        left.erase(left.begin() + 1);
    } else {
        EXPECT_TRUE(folder_.Read("work/out.part") == stale);
    }
    EXPECT_EQ(folder_.Names("work"), left);
}

INSTANTIATE_TEST_SUITE_P(
    Points, KillPointTest,
    ::testing::Values(
        KillCase{"AfterPartCreated", AfterPartCreated, true, Previous, false},
        KillCase{"AfterPartHalfWritten", AfterPartHalfWritten, true, Previous,
                 false},
        KillCase{"AtFirstLink", AtFirstLink, true, Previous, false},
        KillCase{"AtSecondLink", AtSecondLink, true, Previous, false},
        KillCase{"AtRename", AtRename, true, Previous, true},
        KillCase{"AtOutcome", AtOutcome, true, New, false},
        KillCase{"NewOutputAfterPartHalfWritten", AfterPartHalfWritten, false,
                 NoOutput, false},
        KillCase{"NewOutputAtFirstLink", AtFirstLink, false, NoOutput, false},
        KillCase{"NewOutputAtOutcome", AtOutcome, false, New, false}),
    [](const ::testing::TestParamInfo<KillCase> &info) {
        return std::string(info.param.label);
    });

// Kills at random moments of a cipher over a previous output. Whatever the
// moment, the output is the previous one or the new whole one, and a part
// is left only by a kill in one of two short moments: between its creation
// and its mark, when it is still empty, or between its link under its own
// name and its rename over the previous output, when it holds a whole
// file. Never a piece of one.
TEST_F(KilledOperationTest, KillsAtRandomMomentsLeaveNoPiecesOfParts)
{
    // Large enough that the transform takes most of a run, as it does for
    // any file worth a progress bar.
    plain_ = CountingBytes(48 << 20);
    folder_.Write("work/plain", plain_);
    // How long a run in a child takes here, fork and all, for moments
    // spread over the whole of one: the longest of three.
    long runMicroseconds = 1000;
    for (int i = 0; i < 3; ++i) {
        struct timespec start, end;
        clock_gettime(CLOCK_MONOTONIC, &start);
        int status = StatusOfChild([]() {
            headless::ClearMessageBoxes();
            return CipherFile("plain", "out", NULL);
        });
        clock_gettime(CLOCK_MONOTONIC, &end);
        ASSERT_TRUE(ChildExitedWith(status, 0)) << DescribeStatus(status);
        runMicroseconds = std::max(
            runMicroseconds, (end.tv_sec - start.tv_sec) * 1000000L +
                                 (end.tv_nsec - start.tv_nsec) / 1000L);
    }
    std::mt19937 moments(19);
    std::uniform_int_distribution<long> moment(0, runMicroseconds);
    int killed = 0, emptyPartsLeft = 0, wholePartsLeft = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        folder_.Write("work/out", PreviousOutput);
        fflush(NULL);
        pid_t child = fork();
        if (child == 0) {
            headless::ClearMessageBoxes();
            _exit(CipherFile("plain", "out", NULL));
        }
        usleep((useconds_t)moment(moments));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        killed += WIFSIGNALED(status) ? 1 : 0;

        std::string out = folder_.Read("work/out");
        EXPECT_TRUE(out == PreviousOutput || Deciphered("out") == plain_);
        for (const std::string &name : folder_.Names("work")) {
            if (name == "out" || name == "plain")
                continue;
            std::string part = folder_.Read("work/" + name);
            if (part.empty()) {
                ++emptyPartsLeft;
            } else {
                ++wholePartsLeft;
                EXPECT_TRUE(part == PreviousOutput ||
                            Deciphered(name) == plain_)
                    << name << " holds a piece of a file";
            }
            unlink(folder_.Path("work/" + name).c_str());
        }
    }
    std::cout << killed << " of 40 runs killed, " << emptyPartsLeft
              << " empty and " << wholePartsLeft << " whole parts left\n";
    EXPECT_GT(killed, 10);
}

// A kill at any moment of a run, its body on one thread or in workers that
// write their windows in any order: the output is the previous one or the
// new whole one, the only other file is a part, and the next run works.
TEST_F(KilledOperationTest, KillAtAnyMomentLeavesThePreviousOrTheNewOutput)
{
    for (DWORD workers : {1u, 4u}) {
        for (int round = 0; round < 12; ++round) {
            SCOPED_TRACE(std::to_string(workers) + " workers, round " +
                         std::to_string(round));
            folder_.Write("work/out", PreviousOutput);
            fflush(NULL);
            pid_t child = fork();
            if (child == 0) {
                App.Files.WorkerCount = workers;
                App.Files.WindowBytes = 64 << 10;
                headless::ClearMessageBoxes();
                _exit(CipherFile("plain", "out", NULL));
            }
            // From the very start to past the end of a run of a few ms.
            usleep((useconds_t)(round * round * 150));
            kill(child, SIGKILL);
            int status = 0;
            waitpid(child, &status, 0);

            bool previous = folder_.Read("work/out") == PreviousOutput;
            EXPECT_TRUE(previous || Deciphered("out") == plain_);
            for (const std::string &name : folder_.Names("work")) {
                if (name == "out" || name == "plain")
                    continue;
                EXPECT_EQ(name.substr(0, 4), "out.") << name;
                EXPECT_EQ(name.substr(name.size() - 5), ".part") << name;
                unlink(folder_.Path("work/" + name).c_str());
            }
        }
        headless::ClearMessageBoxes();
        App.Files.WorkerCount = workers;
        ASSERT_EQ(CipherFile("plain", "out", NULL), 0);
        EXPECT_TRUE(Deciphered("out") == plain_);
    }
}

// Starts a child that ciphers plain into out once the parent says go.
pid_t StartCipher(int go)
{
    fflush(NULL);
    pid_t child = fork();
    if (child == 0) {
        char signal;
        if (read(go, &signal, 1) != 1)
            _exit(3);
        headless::ClearMessageBoxes();
        _exit(CipherFile("plain", "out", NULL));
    }
    return child;
}

// Two processes cipher into one output at once, over a previous one; the
// second is killed as soon as the first is done, or left to finish. Each
// writes its own part, or, finding the output held by the other, is refused
// and changes nothing, as on Windows; the output is always one whole
// ciphered file, and the only file left beside it is the part of a process
// that was killed.
TEST_F(KilledOperationTest, TwoProcessesOnOneOutputLeaveItWhole)
{
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        folder_.Write("work/out", PreviousOutput);
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        pid_t first = StartCipher(go[0]);
        pid_t second = StartCipher(go[0]);
        close(go[0]);
        ASSERT_EQ(write(go[1], "gg", 2), 2);
        close(go[1]);

        int status = 0;
        pid_t done = wait(&status);
        // A refused one changes nothing, so the other is then left to
        // finish: one of the two always writes the output.
        bool refused = WIFEXITED(status) && WEXITSTATUS(status) != 0;
        bool killOther = round % 2 == 0 && !refused;
        pid_t other = done == first ? second : first;
        if (killOther)
            kill(other, SIGKILL);
        int otherStatus = 0;
        waitpid(other, &otherStatus, 0);
        if (refused) {
            EXPECT_TRUE(ChildExitedWith(status, 1)) << DescribeStatus(status);
            EXPECT_TRUE(ChildExitedWith(otherStatus, 0))
                << DescribeStatus(otherStatus);
        } else {
            EXPECT_TRUE(ChildExitedWith(status, 0)) << DescribeStatus(status);
            // The other may have been refused, or have ended, before the
            // kill reached it.
            if (!WIFSIGNALED(otherStatus)) {
                EXPECT_TRUE(ChildExitedWith(otherStatus, 0) ||
                            ChildExitedWith(otherStatus, 1))
                    << DescribeStatus(otherStatus);
            }
        }

        EXPECT_TRUE(Deciphered("out") == plain_);
        std::vector<std::string> names = folder_.Names("work");
        size_t parts = 0;
        for (const std::string &name : names) {
            if (name != "out" && name != "plain") {
                ++parts;
                unlink(folder_.Path("work/" + name).c_str());
            }
        }
        EXPECT_LE(parts, WIFSIGNALED(otherStatus) ? 1u : 0u);
    }
}

} // namespace
