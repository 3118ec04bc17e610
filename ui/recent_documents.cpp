#include "recent_documents.h"

typedef void(WINAPI *AddToRecentDocsProc)(UINT flags, LPCVOID path);

void AddToRecentDocuments(LPCSTR name)
{
    HMODULE shell = LoadLibraryA("shell32.dll");
    AddToRecentDocsProc add =
        shell != NULL ? (AddToRecentDocsProc)(void *)GetProcAddress(shell, "SHAddToRecentDocs")
                      : NULL;
    // A shell without it only means no recent file: the output is there.
    if (add != NULL)
        add(SHARD_PATHA, name);
}
