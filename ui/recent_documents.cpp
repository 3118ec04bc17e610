#include "recent_documents.h"

#include "app/app_state.h"

typedef void(WINAPI *AddToRecentDocsProc)(UINT flags, LPCVOID path);

void AddToRecentDocuments(LPCSTR name)
{
    // The shell keeps a full name; one that does not fit is left out.
    DWORD length = GetFullPathNameA(name, MAX_PATH, App.RecentDocumentName, NULL);
    if (length == 0 || length >= MAX_PATH)
        return;
    HMODULE shell = LoadLibraryA("shell32.dll");
    AddToRecentDocsProc add =
        shell != NULL ? (AddToRecentDocsProc)(void *)GetProcAddress(shell, "SHAddToRecentDocs")
                      : NULL;
    // A shell without it only means no recent file: the output is there.
    if (add != NULL)
        add(SHARD_PATHA, App.RecentDocumentName);
}
