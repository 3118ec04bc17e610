// The registry calls on keys: create, open, close, delete.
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
    // Checked before anything else because the next statement writes through result; an early
    // failure after that leaves the caller a NULL handle.
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = NULL;
    // Volatile keys would need a store that dies with the session.
    if (reserved != 0 || options != REG_OPTION_NON_VOLATILE)
        return ERROR_INVALID_PARAMETER;
    std::string base, path;
    REGSAM baseAccess = 0;
    LONG status = FindTarget(parent, subKey, &base, &path, &baseAccess);
    if (status != ERROR_SUCCESS)
        return status;

    // Reading first spares opening an existing key the lock and the folder.
    FileSession reading;
    // The base has to exist still: Create adds missing ancestors, so without this check a deleted
    // parent would come back through an old handle.
    status = reading.StartReadingBelow(base);
    if (status != ERROR_SUCCESS)
        return status;
    DWORD outcome = REG_OPENED_EXISTING_KEY;
    // Good only if the path exists in this first reading; otherwise it is taken again below from
    // the locked tree.
    std::string spelling = reading.Registry().Spelling(path);
    if (!reading.Registry().Exists(path)) {
        FileSession change;
        // Takes the lock and loads the file afresh, since the first reading was made without a
        // lock. The base is checked again because it may have been deleted meanwhile.
        status = change.StartChangeBelow(base);
        if (status != ERROR_SUCCESS)
            return status;
        Tree &tree = change.Registry();
        // Another process may have created it in between.
        if (tree.Create(path)) {
            // Reached only when this call added the key. If another process was faster, nothing is
            // written and the outcome stays REG_OPENED_EXISTING_KEY.
            status = change.Commit();
            if (status != ERROR_SUCCESS)
                return status;
            outcome = REG_CREATED_NEW_KEY;
        }
        // Whoever created the key first decided its spelling, which may differ in case from the
        // path asked for.
        spelling = tree.Spelling(path);
    }
    status = OpenKeyHandle(spelling, access, result);
    // The disposition is written only on success; after a failure the caller's variable is
    // untouched.
    if (status == ERROR_SUCCESS && disposition)
        *disposition = outcome;
    return status;
}

extern "C" LSTATUS WINAPI RegOpenKeyExA(HKEY parent, LPCSTR subKey,
                                        DWORD options, REGSAM access,
                                        PHKEY result)
{
    (void)options;
    CallGuard guard(CallMutex());
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = NULL;
    std::string base, path;
    REGSAM baseAccess = 0;
    LONG status = FindTarget(parent, subKey, &base, &path, &baseAccess);
    if (status != ERROR_SUCCESS)
        return status;
    FileSession reading;
    // Takes no lock and creates no folder. A missing file loads as an empty tree, in which the
    // roots alone can be opened.
    status = reading.StartReadingBelow(base);
    if (status != ERROR_SUCCESS)
        return status;
    const Tree &tree = reading.Registry();
    if (!tree.Exists(path))
        return ERROR_FILE_NOT_FOUND;
    // The handle is opened under the stored spelling, not the caller's.
    return OpenKeyHandle(tree.Spelling(path), access, result);
}

extern "C" LSTATUS WINAPI RegCloseKey(HKEY key)
{
    CallGuard guard(CallMutex());
    return CloseKeyHandle(key);
}

// As Windows has it, a key with subkeys is refused with ERROR_ACCESS_DENIED.
static LONG CheckDeletable(const Tree &tree, const std::string &base,
                           const std::string &path)
{
    // The base comes first, so that a key deleted behind its handle gives ERROR_KEY_DELETED rather
    // than ERROR_FILE_NOT_FOUND.
    if (!tree.Exists(base))
        return ERROR_KEY_DELETED;
    if (!tree.Exists(path))
        return ERROR_FILE_NOT_FOUND;
    // Remove erases a single entry, so deleting a key with subkeys would leave them in the tree
    // without their parent.
    if (Tree::IsRoot(path) || tree.HasSubkeys(path))
        return ERROR_ACCESS_DENIED;
    return ERROR_SUCCESS;
}

extern "C" LSTATUS WINAPI RegDeleteKeyA(HKEY parent, LPCSTR subKey)
{
    CallGuard guard(CallMutex());
    if (!subKey)
        return ERROR_INVALID_PARAMETER;
    std::string base, path;
    REGSAM access = 0;
    LONG status = FindTarget(parent, subKey, &base, &path, &access);
    if (status != ERROR_SUCCESS)
        return status;

    // Reading first: a refused delete leaves even a damaged file in place.
    FileSession reading;
    // An unreadable file loads as an empty tree, so CheckDeletable refuses and Commit, which would
    // move that file aside, is never reached.
    status = reading.StartReading();
    if (status == ERROR_SUCCESS)
        status = CheckDeletable(reading.Registry(), base, path);
    if (status != ERROR_SUCCESS)
        return status;

    FileSession change;
    status = change.StartChange();
    // Repeated on the tree loaded under the lock: since the first reading the key may have gained
    // a subkey or gone.
    if (status == ERROR_SUCCESS)
        status = CheckDeletable(change.Registry(), base, path);
    if (status != ERROR_SUCCESS)
        return status;
    change.Registry().Remove(path);
    status = change.Commit();
    // Marked only once the file is replaced; after a failed commit the key is still treated as
    // present.
    if (status == ERROR_SUCCESS)
        MarkKeyDeleted(path);
    return status;
}
