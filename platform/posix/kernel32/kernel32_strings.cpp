// The lstr* routines. Like Windows, they take NULL without failing.
#include <string.h>

#include "kernel32_handles.h"

extern "C" LPSTR WINAPI lstrcpyA(LPSTR to, LPCSTR from)
{
    if (to == NULL || from == NULL)
        return NULL;
    return strcpy(to, from);
}

extern "C" LPSTR WINAPI lstrcatA(LPSTR to, LPCSTR from)
{
    if (to == NULL || from == NULL)
        return NULL;
    return strcat(to, from);
}

extern "C" int WINAPI lstrlenA(LPCSTR text)
{
    return text == NULL ? 0 : (int)strlen(text);
}

// Windows orders by its word sort; a byte order serves here, as the program
// needs no more than equality. The result is -1, 0 or 1 as with Windows.
extern "C" int WINAPI lstrcmpA(LPCSTR a, LPCSTR b)
{
    if (a == NULL || b == NULL)
        return a == b ? 0 : (a == NULL ? -1 : 1);
    int order = strcmp(a, b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}
