// The suite's own needs on Windows and under Wine, with Win32 calls that
// the suite does not test.
#include "side.h"
#include "known_differences.h"

#include <stdio.h>
#include <string.h>

// Win32 calls tell Wine from Windows, make the run's folder and handle second processes.
// StartChild stores an open process handle in Child, and WaitForChild closes it and sets it to
// zero, so a second wait returns -1.
const char Separator = '\\';

Side ThisSide()
{
    // -1 means not asked yet; later calls reuse the first answer.
    static int side = -1;
    if (side < 0) {
        HMODULE ntdll = GetModuleHandleA("ntdll.dll");
        bool wine = ntdll != NULL &&
                    GetProcAddress(ntdll, "wine_get_version") != NULL;
        side = wine ? Wine : RealWindows;
    }
    return (Side)side;
}

bool OnWineAsRoot()
{
    char value[4];
    // A result of 1 means exactly one character was copied: "1" passes, while "10" gives 2 and
    // fails.
    return ThisSide() == Wine &&
           GetEnvironmentVariableA("KESTRINE_WINE_AS_ROOT", value,
                                   sizeof value) == 1 &&
           value[0] == '1';
}

const char *SideName()
{
    return ThisSide() == Wine ? "Wine" : "Windows";
}

bool PrepareSide(char *folder, size_t size)
{
    char temp[MAX_PATH];
    DWORD length = GetTempPathA(sizeof temp, temp);
    // For a buffer too small GetTempPathA returns the size needed, so such a length means no path.
    // A path it does give ends in a backslash, so the format below adds none.
    if (length == 0 || length >= sizeof temp)
        return false;
    snprintf(folder, size, "%skestrine-conformance-%lu", temp,
             (unsigned long)GetCurrentProcessId());
    // Process ids are used again, and a folder left under the same id would make CreateDirectoryA
    // fail.
    RemoveTree(folder);
    return CreateDirectoryA(folder, NULL) != FALSE;
}

bool MakeFolder(const char *path)
{
    return CreateDirectoryA(path, NULL) != FALSE;
}

void RemoveTree(const char *path)
{
    char pattern[MAX_PATH];
    snprintf(pattern, sizeof pattern, "%s\\*", path);
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA(pattern, &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            // Following these two entries would lead back into this folder or up into its parent.
            if (strcmp(entry.cFileName, ".") == 0 ||
                strcmp(entry.cFileName, "..") == 0)
                continue;
            char inner[MAX_PATH];
            snprintf(inner, sizeof inner, "%s\\%s", path, entry.cFileName);
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(inner);
            } else {
                // DeleteFileA refuses a read-only file, so the attribute goes first.
                SetFileAttributesA(inner, FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(inner);
            }
        } while (FindNextFileA(search, &entry));
        // The search is closed before the folder is removed, since an open search handle can keep
        // the folder in place.
        FindClose(search);
    }
    RemoveDirectoryA(path);
}

bool FileExists(const char *path)
{
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

void Pause(DWORD milliseconds)
{
    Sleep(milliseconds);
}

bool StartChild(Child &child, const char *role, const char *const *arguments,
                int count)
{
    char program[MAX_PATH];
    DWORD length = GetModuleFileNameA(NULL, program, sizeof program);
    if (length == 0 || length >= sizeof program)
        return false;
    // No argument of the suite holds a quote, so plain quotes do.
    char line[4 * MAX_PATH + 256];
    int used = snprintf(line, sizeof line, "\"%s\" %s", program, role);
    // snprintf returns the length it wanted, so used can pass the buffer's size; the loop then
    // stops before the space left would wrap round.
    for (int i = 0; i < count && used < (int)sizeof line; ++i)
        used += snprintf(line + used, sizeof line - used, " \"%s\"",
                         arguments[i]);
    STARTUPINFOA startup;
    memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started;
    // FALSE keeps this process's handles from being inherited, so the child holds open only what
    // it opens itself.
    if (!CreateProcessA(NULL, line, NULL, NULL, FALSE, 0, NULL, NULL,
                        &startup, &started))
        return false;
    CloseHandle(started.hThread);
    child.process = (uintptr_t)started.hProcess;
    return true;
}

int WaitForChild(Child &child, DWORD milliseconds)
{
    HANDLE process = (HANDLE)child.process;
    if (process == NULL)
        return -1;
    DWORD code = (DWORD)-1;
    if (WaitForSingleObject(process, milliseconds) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process, &code)) {
        // TerminateProcess returns before the process is gone, so the wait gives it up to five
        // seconds to end.
        TerminateProcess(process, 1);
        WaitForSingleObject(process, 5000);
        code = (DWORD)-1;
    }
    CloseHandle(process);
    child.process = 0;
    return (int)code;
}
