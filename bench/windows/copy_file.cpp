// copy-file.exe FROM TO: copies a file with CopyFileA, as Windows itself
// copies, and prints the seconds the call took ("seconds 1.234"), or
// "error N" with the system's error code. The bench's yardstick for the
// cipher under Wine.

#include <windows.h>

#include <stdio.h>

int main(int argc, char **argv)
{
    if (argc != 3) {
        printf("usage: copy-file FROM TO\n");
        return 2;
    }
    LARGE_INTEGER start, end, frequency;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    BOOL copied = CopyFileA(argv[1], argv[2], FALSE);
    QueryPerformanceCounter(&end);
    if (!copied) {
        printf("error %lu\n", GetLastError());
        return 1;
    }
    printf("seconds %.3f\n",
           (double)(end.QuadPart - start.QuadPart) / (double)frequency.QuadPart);
    return 0;
}
