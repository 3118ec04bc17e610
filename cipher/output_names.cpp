#include "output_names.h"

#include "app/app_state.h"

#define CipheredSuffix ".xor"

// The longest input whose name plus ".xor" still fits a name buffer.
const int LongestCipherInput = MAX_PATH - 1 - CipheredSuffixLength;

bool EndsWithCipheredSuffix(LPCSTR name, int length)
{
    if (length < CipheredSuffixLength)
        return false;
    LPCSTR end = name + length - CipheredSuffixLength;
    return end[0] == '.' && end[1] == 'x' && end[2] == 'o' && end[3] == 'r';
}

bool TakeCipheredName()
{
    if (lstrlenA(App.InFileName) > LongestCipherInput)
        return false;
    lstrcpyA(App.OutFileName, App.InFileName);
    lstrcatA(App.OutFileName, CipheredSuffix);
    return true;
}

bool TakeDecipheredName()
{
    int length = lstrlenA(App.InFileName);
    if (!EndsWithCipheredSuffix(App.InFileName, length))
        return false;
    lstrcpyA(App.OutFileName, App.InFileName);
    App.OutFileName[length - CipheredSuffixLength] = '\0';
    return true;
}

bool FileExists(LPCSTR name)
{
    App.SearchHandle = FindFirstFileA(name, &App.SearchRecord);
    if (App.SearchHandle == INVALID_HANDLE_VALUE) {
        App.SearchHandle = NULL;
        return false;
    }
    FindClose(App.SearchHandle);
    App.SearchHandle = NULL;
    return (App.SearchRecord.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}
