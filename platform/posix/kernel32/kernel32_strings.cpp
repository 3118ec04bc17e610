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
