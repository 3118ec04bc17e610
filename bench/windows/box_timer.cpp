// box-timer.exe CAPTION SECONDS: waits for a message box with that caption
// and prints the moment it appeared and what it says:
//
//   ready                      printed once it is watching
//   shown NANOSECONDS          the system's clock (Unix epoch), so that a
//                              script can subtract the moment it clicked
//   text TEXT                  the box's message, on one line
//
// or "timeout". It watches from inside Wine, every millisecond or two,
// since starting a Wine process to look would take longer than what the
// bench measures.

#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

const int MessageTextId = 65535; // the static text of a message box

struct Search {
    const char *caption;
    HWND found;
};

BOOL CALLBACK CheckWindow(HWND window, LPARAM parameter)
{
    Search *search = (Search *)parameter;
    char text[256], className[32];
    if (!IsWindowVisible(window) ||
        GetClassNameA(window, className, sizeof className) == 0 ||
        strcmp(className, "#32770") != 0 ||
        GetWindowTextA(window, text, sizeof text) == 0 ||
        strcmp(text, search->caption) != 0 ||
        GetDlgItem(window, MessageTextId) == NULL)
        return TRUE;
    search->found = window;
    return FALSE;
}

unsigned long long UnixNanoseconds()
{
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    unsigned long long ticks =
        ((unsigned long long)now.dwHighDateTime << 32) | now.dwLowDateTime;
    const unsigned long long TicksFrom1601To1970 = 116444736000000000ull;
    return (ticks - TicksFrom1601To1970) * 100;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        printf("usage: box-timer CAPTION SECONDS\n");
        return 2;
    }
    Search search = {argv[1], NULL};
    DWORD limit = GetTickCount() + (DWORD)atoi(argv[2]) * 1000;
    printf("ready\n");
    fflush(stdout);
    while (search.found == NULL) {
        EnumWindows(CheckWindow, (LPARAM)&search);
        if (search.found != NULL)
            break;
        if ((LONG)(GetTickCount() - limit) > 0) {
            printf("timeout\n");
            return 1;
        }
        Sleep(1);
    }
    unsigned long long shown = UnixNanoseconds();
    char text[1024];
    GetDlgItemTextA(search.found, MessageTextId, text, sizeof text);
    for (char *p = text; *p; ++p)
        if (*p == '\r' || *p == '\n')
            *p = ' ';
    printf("shown %llu\ntext %s\n", shown, text);
    return 0;
}
