#include "recent_documents.h"

#include "app_state.h"
#include "shell_calls.h"

typedef void(WINAPI *AddToRecentDocsProc)(UINT flags, LPCVOID path);

void AddToRecentDocuments(LPCSTR name)
{
    // The shell keeps a full name; one that does not fit is left out.
    DWORD length = GetFullPathNameA(name, MAX_PATH, App.RecentDocumentName, NULL);
    if (length == 0 || length >= MAX_PATH)
        return;
    AddToRecentDocsProc add =
        (AddToRecentDocsProc)(void *)ShellCall("SHAddToRecentDocs");
    // A shell without it only means no recent file: the output is there.
    if (add != NULL)
        add(SHARD_PATHA, App.RecentDocumentName);
}
