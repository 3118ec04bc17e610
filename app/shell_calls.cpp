/*
 * Resolves shell32 exports at run time.
 */
#include "shell_calls.h"

FARPROC ShellCall(LPCSTR name)
{
    // Never freed here, so returned addresses stay valid.
    HMODULE shell = LoadLibraryA("shell32.dll");
    return shell != NULL ? GetProcAddress(shell, name) : NULL;
}
