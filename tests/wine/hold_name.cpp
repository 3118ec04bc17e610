// kestrine-hold-name: holds a named kernel object as another program could,
// for the Wine scenarios of the key store's lock.
//
//   kestrine-hold-name mutex NAME    owns a mutex of that name, never lets go
//   kestrine-hold-name event NAME    makes an event of that name, so that no
//                                    mutex can have it
//
// Prints "ready" once it holds the name, then waits until it is ended. A
// test program: it may use the C runtime.
#include <windows.h>

#include <stdio.h>
#include <string.h>

int main(int argc, char **argv)
{
    if (argc != 3 || (strcmp(argv[1], "mutex") != 0 &&
                      strcmp(argv[1], "event") != 0)) {
        fprintf(stderr, "usage: kestrine-hold-name mutex|event NAME\n");
        return 2;
    }
    HANDLE held = strcmp(argv[1], "mutex") == 0
                      ? CreateMutexA(NULL, TRUE, argv[2])
                      : CreateEventA(NULL, TRUE, FALSE, argv[2]);
    if (held == NULL) {
        fprintf(stderr, "cannot hold %s: error %lu\n", argv[2],
                GetLastError());
        return 1;
    }
    printf("ready\n");
    fflush(stdout);
    Sleep(INFINITE);
    return 0;
}
