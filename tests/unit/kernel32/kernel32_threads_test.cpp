// Threads, events and the waits for them, and reads and writes at offsets
// that several threads make in one file at once: what the body's workers
// stand on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32.h"
#include "tests/support/temp_folder.h"

namespace {

struct Gate {
    HANDLE open;   // the thread waits for it
    HANDLE passed; // the thread sets it once through
    volatile LONG runs;
};

DWORD WINAPI PassTheGate(LPVOID parameter)
{
    Gate &gate = *(Gate *)parameter;
    WaitForSingleObject(gate.open, INFINITE);
    InterlockedIncrement(&gate.runs);
    SetEvent(gate.passed);
    return 0;
}

// A thread whose handle was closed before it ended runs to its end all the
// same, and its slot serves again.
TEST(ThreadsTest, AHandleClosedEarlyLeavesTheThreadRunning)
{
    for (int round = 0; round < 3; ++round) {
        Gate gate = {CreateEventA(NULL, TRUE, FALSE, NULL),
                     CreateEventA(NULL, FALSE, FALSE, NULL), 0};
        HANDLE thread = CreateThread(NULL, 0, PassTheGate, &gate, 0, NULL);
        ASSERT_NE(thread, (HANDLE)NULL);
        EXPECT_TRUE(CloseHandle(thread));
        SetEvent(gate.open);
        EXPECT_EQ(WaitForSingleObject(gate.passed, INFINITE), WAIT_OBJECT_0);
        EXPECT_EQ(gate.runs, 1);
        CloseHandle(gate.open);
        CloseHandle(gate.passed);
    }
}

OVERLAPPED At(unsigned long long offset)
{
    OVERLAPPED at = {};
    at.Offset = (DWORD)offset;
    at.OffsetHigh = (DWORD)(offset >> 32);
    return at;
}

struct Writer {
    HANDLE file;
    int first; // writes blocks first, first + Stride, ...
    bool allWritten;
};

const int Blocks = 64, Stride = 4;
const DWORD BlockBytes = 100003; // no multiple of a page

std::string Block(int index)
{
    return std::string(BlockBytes, (char)('A' + index % 26));
}

DWORD WINAPI WriteEveryFourthBlock(LPVOID parameter)
{
    Writer &writer = *(Writer *)parameter;
    writer.allWritten = true;
    for (int i = writer.first; i < Blocks; i += Stride) {
        std::string bytes = Block(i);
        OVERLAPPED at = At((unsigned long long)i * BlockBytes);
        DWORD written = 0;
        if (!WriteFile(writer.file, bytes.data(), BlockBytes, &written, &at) ||
            written != BlockBytes)
            writer.allWritten = false;
    }
    return 0;
}

// Four threads write one file at once, each its own blocks from the far
// end first for one of them: every block lands at its offset.
TEST(OffsetTransfersTest, ThreadsWritingAtOnceFillTheirOwnPlaces)
{
    TempFolder folder;
    std::string name = folder.Path("blocks");
    HANDLE file = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                              NULL, CREATE_NEW, FILE_ATTRIBUTE_ARCHIVE, NULL);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    Writer writers[Stride];
    HANDLE threads[Stride];
    for (int i = 0; i < Stride; ++i) {
        writers[i] = Writer{file, i, false};
        threads[i] = CreateThread(NULL, 0, WriteEveryFourthBlock, &writers[i],
                                  0, NULL);
        ASSERT_NE(threads[i], (HANDLE)NULL);
    }
    for (int i = 0; i < Stride; ++i) {
        EXPECT_EQ(WaitForSingleObject(threads[i], INFINITE), WAIT_OBJECT_0);
        CloseHandle(threads[i]);
        EXPECT_TRUE(writers[i].allWritten) << i;
    }
    std::string expected;
    for (int i = 0; i < Blocks; ++i)
        expected += Block(i);
    EXPECT_TRUE(folder.Read("blocks") == expected);

    // Reads at offsets: within, across the end, and from the end on.
    std::vector<char> read(2 * BlockBytes);
    DWORD count = 0;
    OVERLAPPED at = At(5ull * BlockBytes + 7);
    ASSERT_TRUE(ReadFile(file, read.data(), BlockBytes, &count, &at));
    EXPECT_EQ(count, BlockBytes);
    EXPECT_EQ(std::string(read.data(), count), expected.substr(at.Offset, count));
    at = At(expected.size() - 10);
    ASSERT_TRUE(ReadFile(file, read.data(), 2 * BlockBytes, &count, &at));
    EXPECT_EQ(count, 10u);
    at = At(expected.size());
    EXPECT_FALSE(ReadFile(file, read.data(), 1, &count, &at));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_HANDLE_EOF);
    EXPECT_EQ(count, 0u);
    CloseHandle(file);
}

TEST(OffsetTransfersTest, AnOffsetDoesNotGrantARightTheHandleLacks)
{
    TempFolder folder;
    folder.Write("kept", "kept as it is");
    std::string name = folder.Path("kept");
    HANDLE file = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ,
                              NULL, OPEN_EXISTING, FILE_ATTRIBUTE_ARCHIVE, NULL);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    OVERLAPPED at = At(0);
    DWORD written = 7;
    EXPECT_FALSE(WriteFile(file, "changed", 7, &written, &at));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_EQ(written, 0u);
    CloseHandle(file);
    EXPECT_EQ(folder.Read("kept"), "kept as it is");
}

// The window's thread waits for a worker's event and for its own queue at
// once: a message posted wakes it as the event does.
TEST(MessageWaitTest, EitherAMessageOrTheObjectEndsTheWait)
{
    HANDLE event = CreateEventA(NULL, FALSE, FALSE, NULL);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 30, QS_ALLINPUT),
              WAIT_TIMEOUT);
    SetEvent(event);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE,
                                        QS_ALLINPUT),
              WAIT_OBJECT_0);
    ASSERT_TRUE(PostMessageA(NULL, WM_CLOSE, 0, 0));
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE,
                                        QS_ALLINPUT),
              WAIT_OBJECT_0 + 1);
    MSG message;
    EXPECT_TRUE(PeekMessageA(&message, NULL, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, (UINT)WM_CLOSE);
    CloseHandle(event);
}

} // namespace
