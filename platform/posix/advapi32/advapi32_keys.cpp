// The registry calls on keys: create, open, close, delete. The calls that
// open a key recover a damaged file first, and say so with
// ERROR_REGISTRY_RECOVERED, the key opened all the same.
#include "advapi32_registry.h"

using namespace registry;

typedef std::lock_guard<std::mutex> CallGuard;

extern "C" LSTATUS WINAPI RegCreateKeyExA(HKEY parent, LPCSTR subKey,
                                          DWORD reserved, LPSTR keyClass,
                                          DWORD options, REGSAM access,
                                          LPSECURITY_ATTRIBUTES security,
                                          PHKEY result, LPDWORD disposition)
{
    (void)keyClass;
    (void)security;
    CallGuard guard(CallMutex());
    WritePendingValues();
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = NULL;
    // Volatile keys would need a store that dies with the session.
    if (reserved != 0 || options != REG_OPTION_NON_VOLATILE)
        return ERROR_INVALID_PARAMETER;
    // Reading first spares opening an existing key the lock and the folder.
    FileSession file;
    std::string path;
    LONG status = StartKeyCall(parent, subKey, 0, ReadTheFile, &file, &path);
    if (status != ERROR_SUCCESS)
        return status;
    bool recovered = RecoverDamagedFile(&file);
    DWORD outcome = REG_OPENED_EXISTING_KEY;
    if (!file.Registry().Exists(path)) {
        // A refusal known from what was read makes no folder.
        status = CheckCreatable(file.Registry(), path);
        if (status == ERROR_SUCCESS)
            status = file.LockForChange();
        bool created = false;
        if (status == ERROR_SUCCESS) // another process may have made it since
            status = CreateKey(&file.Registry(), path, &created);
        const bool damaged = file.Unreadable();
        if (status == ERROR_SUCCESS && created) {
            status = file.Commit(FlushFileAndRename);
            outcome = REG_CREATED_NEW_KEY;
        }
        if (status != ERROR_SUCCESS)
            return status;
        recovered = recovered || (created && damaged);
    }
    status = OpenKeyHandle(file.Registry().Spelling(path), access, result);
    if (status == ERROR_SUCCESS && disposition)
        *disposition = outcome;
    return status == ERROR_SUCCESS && recovered ? ERROR_REGISTRY_RECOVERED
                                                : status;
}

extern "C" LSTATUS WINAPI RegOpenKeyExA(HKEY parent, LPCSTR subKey,
                                        DWORD options, REGSAM access,
                                        PHKEY result)
{
    (void)options;
    CallGuard guard(CallMutex());
    WritePendingValues();
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = NULL;
    FileSession file;
    std::string path;
    LONG status = StartKeyCall(parent, subKey, 0, ReadTheFile, &file, &path);
    if (status != ERROR_SUCCESS)
        return status;
    const bool recovered = RecoverDamagedFile(&file);
    const Tree &tree = file.Registry();
    if (!tree.Exists(path))
        return ERROR_FILE_NOT_FOUND;
    status = OpenKeyHandle(tree.Spelling(path), access, result);
    return status == ERROR_SUCCESS && recovered ? ERROR_REGISTRY_RECOVERED
                                                : status;
}

// Unlike Windows' close, it may fail for a write: that of the values set
// through the key.
extern "C" LSTATUS WINAPI RegCloseKey(HKEY key)
{
    CallGuard guard(CallMutex());
    const LONG written = WritePendingValuesAtClose(key);
    const LONG closed = CloseKeyHandle(key);
    return closed != ERROR_SUCCESS ? closed : written;
}

// As Windows has it, a key with subkeys is refused with ERROR_ACCESS_DENIED.
static LONG CheckDeletable(const Tree &tree, const std::string &path)
{
    if (!tree.Exists(path))
        return ERROR_FILE_NOT_FOUND;
    if (Tree::IsRoot(path) || tree.HasSubkeys(path))
        return ERROR_ACCESS_DENIED;
    return ERROR_SUCCESS;
}

extern "C" LSTATUS WINAPI RegDeleteKeyA(HKEY parent, LPCSTR subKey)
{
    CallGuard guard(CallMutex());
    WritePendingValues();
    if (!subKey)
        return ERROR_INVALID_PARAMETER;
    // Reading first: a refused delete leaves even a damaged file in place.
    FileSession file;
    std::string path;
    LONG status = StartKeyCall(parent, subKey, 0, ReadTheFile, &file, &path);
    if (status == ERROR_SUCCESS)
        status = CheckDeletable(file.Registry(), path);
    if (status == ERROR_SUCCESS)
        status = file.LockForChange();
    if (status == ERROR_SUCCESS)
        status = CheckDeletable(file.Registry(), path);
    if (status != ERROR_SUCCESS)
        return status;
    file.Registry().Remove(path);
    status = file.Commit(FlushFileAndRename);
    if (status == ERROR_SUCCESS)
        MarkKeyDeleted(path);
    return status;
}
