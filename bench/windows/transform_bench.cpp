// transform-bench.exe: the word transform of the 32-bit program against
// memcpy, in one process, under Wine. Run by bench/run.sh, which reads its
// lines:
//
//   path vectors|words          what the program chooses on this processor
//   check ok|differs            both paths give the same bytes
//   speed CASE ROUTINE MB/s     the median over the rounds
//
// Two cases: "range", 64 MiB into 64 MiB as through two mappings, and
// "buffer", 64 MiB into one 256 KiB buffer that stays in the cache, as the
// cipher fills its write buffer. The ciphered side sits 8 bytes on, past
// the header, as in a file. memcpy is the C library's, as any Windows
// program gets it.

#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "app/app_state.h"
#include "cipher/cipher_format.h"

namespace {

const SIZE_T RangeBytes = 64u << 20;
const SIZE_T BufferBytes = 256u << 10;
const SIZE_T CheckBytes = (1u << 20) + 4096 + 13;
const int Rounds = 7;
const DWORD Key = 0x0ABCDEF1u;

typedef void (*BodyRoutine)(const BYTE *from, BYTE *to, SIZE_T count, DWORD key);

void Copy(const BYTE *from, BYTE *to, SIZE_T count, DWORD)
{
    memcpy(to, from, count);
}

struct Routine {
    const char *name;
    BodyRoutine body;
    DWORD path;
    SIZE_T fromOffset, toOffset; // where each side's bytes start
};

const Routine Routines[] = {
    {"memcpy", Copy, BodyTransformNotChosen, 0, 0},
    {"encipher", EncipherBody, BodyTransformNotChosen, 0, CipherHeaderSize},
    {"decipher", DecipherBody, BodyTransformNotChosen, CipherHeaderSize, 0},
    {"encipher-words", EncipherBody, BodyTransformWords, 0, CipherHeaderSize},
    {"decipher-words", DecipherBody, BodyTransformWords, CipherHeaderSize, 0},
};
const int RoutineCount = sizeof Routines / sizeof Routines[0];

double Seconds()
{
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return (double)count.QuadPart / (double)frequency.QuadPart;
}

BYTE *Allocate(SIZE_T bytes)
{
    BYTE *memory = (BYTE *)VirtualAlloc(NULL, bytes, MEM_COMMIT | MEM_RESERVE,
                                        PAGE_READWRITE);
    if (memory == NULL) {
        printf("error cannot allocate %lu bytes\n", (unsigned long)bytes);
        ExitProcess(1);
    }
    memset(memory, 1, bytes); // every page present before the timing
    return memory;
}

// One pass over the source; returns bytes per second.
double Pass(const Routine &routine, bool intoBuffer, const BYTE *from, BYTE *to)
{
    App.BodyTransform = routine.path;
    const BYTE *in = from + routine.fromOffset;
    SIZE_T count = RangeBytes - CipherHeaderSize;
    double start = Seconds();
    if (intoBuffer) {
        for (SIZE_T done = 0; done < count; done += BufferBytes) {
            SIZE_T piece = count - done < BufferBytes ? count - done : BufferBytes;
            routine.body(in + done, to + routine.toOffset, piece, Key);
        }
    } else {
        routine.body(in, to + routine.toOffset, count, Key);
    }
    double elapsed = Seconds() - start;
    App.BodyTransform = BodyTransformNotChosen;
    return (double)count / elapsed;
}

double Median(double *values, int count)
{
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && values[j] < values[j - 1]; --j) {
            double swap = values[j];
            values[j] = values[j - 1];
            values[j - 1] = swap;
        }
    return values[count / 2];
}

void Measure(const char *caseName, bool intoBuffer, const BYTE *from, BYTE *to)
{
    static double speeds[RoutineCount][Rounds];
    // Rounds outside, routines inside: a slow moment of the machine falls
    // on every routine alike.
    for (int round = 0; round < Rounds; ++round)
        for (int r = 0; r < RoutineCount; ++r)
            speeds[r][round] = Pass(Routines[r], intoBuffer, from, to);
    for (int r = 0; r < RoutineCount; ++r)
        printf("speed %s %s %.0f\n", caseName, Routines[r].name,
               Median(speeds[r], Rounds) / 1e6);
}

bool PathsAgree(BodyRoutine body, const BYTE *from, BYTE *words, BYTE *vectors)
{
    App.BodyTransform = BodyTransformWords;
    body(from, words + CipherHeaderSize, CheckBytes, Key);
    App.BodyTransform = BodyTransformVectors;
    body(from, vectors + CipherHeaderSize, CheckBytes, Key);
    App.BodyTransform = BodyTransformNotChosen;
    return memcmp(words + CipherHeaderSize, vectors + CipherHeaderSize,
                  CheckBytes) == 0;
}

} // namespace

int main()
{
    BYTE *from = Allocate(RangeBytes);
    BYTE *to = Allocate(RangeBytes);
    BYTE *buffer = Allocate(BufferBytes + 64);
    for (SIZE_T i = 0; i < RangeBytes; ++i)
        from[i] = (BYTE)(i * 131 + (i >> 12));

    BYTE plain[4] = {1, 2, 3, 4}, ciphered[4];
    EncipherBody(plain, ciphered, 4, Key);
    printf("path %s\n",
           App.BodyTransform == BodyTransformVectors ? "vectors" : "words");

    bool agree = true;
    if (App.BodyTransform == BodyTransformVectors)
        agree = PathsAgree(EncipherBody, from + 3, to, to + (16u << 20)) &&
                PathsAgree(DecipherBody, from + 5, to, to + (16u << 20));
    printf("check %s\n", agree ? "ok" : "differs");

    Measure("range", false, from, to);
    Measure("buffer", true, from, buffer);
    fflush(stdout);
    return agree ? 0 : 1;
}
