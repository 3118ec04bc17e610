// io-probe.exe IN OUT [options]: ciphers IN into OUT one way, to measure
// under Wine which way of reading and writing pays, and prints "seconds S".
// The bytes are those of the program (header, then the enciphered body);
// the ways:
//
//   --window MIB     the input mapped this many MiB at a time (64)
//   --buffer KIB     the body transformed into a buffer of this size and
//                    written with WriteFile (256)
//   --read           the input read with ReadFile into a second buffer
//                    instead of mapped
//   --sequential     the input opened with FILE_FLAG_SEQUENTIAL_SCAN
//   --allocate       the output's length set up front (SetEndOfFile)
//   --prefetch       each window handed to PrefetchVirtualMemory, where
//                    kernel32 has it
//   --apart          the header written on its own, so that every later
//                    write starts 8 bytes into a page
//
// A probe of the bench, not the program: it stops at the first failure
// with "error WHERE N".

#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "app/app_state.h"
#include "cipher/cipher_format.h"

namespace {

struct Way {
    unsigned long long windowBytes = 64ull << 20;
    DWORD bufferBytes = 256u << 10;
    bool read = false, sequential = false, allocate = false, prefetch = false;
    bool apart = false;
};

struct MemoryRange {
    PVOID VirtualAddress;
    SIZE_T NumberOfBytes;
};
typedef BOOL(WINAPI *PrefetchRoutine)(HANDLE, ULONG_PTR, MemoryRange *, ULONG);

void Stop(const char *where)
{
    printf("error %s %lu\n", where, GetLastError());
    ExitProcess(1);
}

BYTE *Allocate(DWORD bytes)
{
    BYTE *memory =
        (BYTE *)VirtualAlloc(NULL, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (memory == NULL)
        Stop("VirtualAlloc");
    return memory;
}

void WriteAll(HANDLE file, const BYTE *bytes, DWORD count)
{
    DWORD written = 0;
    if (!WriteFile(file, bytes, count, &written, NULL) || written != count)
        Stop("WriteFile");
}

// Transforms count bytes from the input into the buffer behind the filled
// bytes already there, and writes the buffer each time it is full; returns
// how many bytes it holds at the end.
DWORD CipherPieces(HANDLE out, const BYTE *from, unsigned long long count,
                   BYTE *buffer, DWORD bufferBytes, DWORD filled, DWORD key)
{
    while (count > 0) {
        DWORD room = bufferBytes - filled;
        DWORD piece = count < room ? (DWORD)count : room;
        EncipherBody(from, buffer + filled, piece, key);
        filled += piece;
        if (filled == bufferBytes) {
            WriteAll(out, buffer, filled);
            filled = 0;
        }
        from += piece;
        count -= piece;
    }
    return filled;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        printf("usage: io-probe IN OUT [--window MIB] [--buffer KIB] [--read] "
               "[--sequential] [--allocate] [--prefetch]\n");
        return 2;
    }
    Way way;
    for (int i = 3; i < argc; ++i) {
        if (strcmp(argv[i], "--window") == 0 && i + 1 < argc)
            way.windowBytes = (unsigned long long)atoi(argv[++i]) << 20;
        else if (strcmp(argv[i], "--buffer") == 0 && i + 1 < argc)
            way.bufferBytes = (DWORD)atoi(argv[++i]) << 10;
        else if (strcmp(argv[i], "--read") == 0)
            way.read = true;
        else if (strcmp(argv[i], "--sequential") == 0)
            way.sequential = true;
        else if (strcmp(argv[i], "--allocate") == 0)
            way.allocate = true;
        else if (strcmp(argv[i], "--prefetch") == 0)
            way.prefetch = true;
        else if (strcmp(argv[i], "--apart") == 0)
            way.apart = true;
    }
    PrefetchRoutine prefetch = (PrefetchRoutine)(void *)GetProcAddress(
        GetModuleHandleA("kernel32.dll"), "PrefetchVirtualMemory");
    if (way.prefetch && prefetch == NULL)
        printf("note kernel32 has no PrefetchVirtualMemory\n");

    LARGE_INTEGER start, end, frequency;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);

    HANDLE in = CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ, NULL,
                            OPEN_EXISTING,
                            way.sequential ? FILE_FLAG_SEQUENTIAL_SCAN : 0, NULL);
    if (in == INVALID_HANDLE_VALUE)
        Stop("CreateFileA in");
    LARGE_INTEGER size;
    if (!GetFileSizeEx(in, &size))
        Stop("GetFileSizeEx");
    unsigned long long length = (unsigned long long)size.QuadPart;
    HANDLE out = CreateFileA(argv[2], GENERIC_READ | GENERIC_WRITE, 0, NULL,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (out == INVALID_HANDLE_VALUE)
        Stop("CreateFileA out");
    if (way.allocate) {
        LARGE_INTEGER whole, zero;
        whole.QuadPart = (LONGLONG)(length + CipherHeaderSize);
        zero.QuadPart = 0;
        if (!SetFilePointerEx(out, whole, NULL, FILE_BEGIN) || !SetEndOfFile(out) ||
            !SetFilePointerEx(out, zero, NULL, FILE_BEGIN))
            Stop("SetEndOfFile up front");
    }

    const DWORD key = 0x0ABCDEF1u;
    BYTE *buffer = Allocate(way.bufferBytes);
    WriteCipherHeader(buffer, key, 0x12345678u);
    DWORD filled = CipherHeaderSize;
    if (way.apart) {
        WriteAll(out, buffer, CipherHeaderSize);
        filled = 0;
    }

    if (way.read) {
        BYTE *input = Allocate(way.bufferBytes);
        for (;;) {
            DWORD got = 0;
            if (!ReadFile(in, input, way.bufferBytes, &got, NULL))
                Stop("ReadFile");
            if (got == 0)
                break;
            filled = CipherPieces(out, input, got, buffer, way.bufferBytes,
                                  filled, key);
        }
    } else if (length > 0) {
        HANDLE mapping = CreateFileMappingA(in, NULL, PAGE_READONLY, 0, 0, NULL);
        if (mapping == NULL)
            Stop("CreateFileMappingA");
        for (unsigned long long offset = 0; offset < length;
             offset += way.windowBytes) {
            unsigned long long left = length - offset;
            SIZE_T window = (SIZE_T)(left < way.windowBytes ? left : way.windowBytes);
            BYTE *view = (BYTE *)MapViewOfFile(mapping, FILE_MAP_READ,
                                               (DWORD)(offset >> 32), (DWORD)offset,
                                               window);
            if (view == NULL)
                Stop("MapViewOfFile");
            if (way.prefetch && prefetch != NULL) {
                MemoryRange range = {view, window};
                prefetch(GetCurrentProcess(), 1, &range, 0);
            }
            filled = CipherPieces(out, view, window, buffer, way.bufferBytes,
                                  filled, key);
            UnmapViewOfFile(view);
        }
        CloseHandle(mapping);
    }
    if (filled > 0)
        WriteAll(out, buffer, filled);
    if (!SetEndOfFile(out))
        Stop("SetEndOfFile");
    CloseHandle(out);
    CloseHandle(in);

    QueryPerformanceCounter(&end);
    printf("seconds %.3f\n",
           (double)(end.QuadPart - start.QuadPart) / (double)frequency.QuadPart);
    return 0;
}
