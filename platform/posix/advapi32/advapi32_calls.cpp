// What the registry calls share: their opening steps, the creation of keys,
// the recovery of a damaged file, and the one mutex they run under.
#include "advapi32_registry.h"

namespace registry {

LONG StartKeyCall(HKEY key, LPCSTR subKey, REGSAM rights, FileUse use,
                  FileSession *file, std::string *path)
{
    std::string base;
    REGSAM access = 0;
    LONG result = ResolveKeyHandle(key, &base, &access);
    if (result != ERROR_SUCCESS)
        return result;
    *path = base;
    if (subKey && subKey[0])
        *path += std::string("\\") + subKey;
    std::vector<std::string> parts;
    if (!SplitKeyPath(*path, &parts))
        return ERROR_INVALID_PARAMETER;
    if ((access & rights) != rights)
        return ERROR_ACCESS_DENIED;
    return use == ChangeTheFile ? file->StartChange(base)
                                : file->StartReading(base);
}

LONG CheckCreatable(const Tree &tree, const std::string &path)
{
    return tree.MissingLevels(path) > MaxLevelsCreatedAtOnce
               ? ERROR_INVALID_PARAMETER
               : ERROR_SUCCESS;
}

LONG CreateKey(Tree *tree, const std::string &path, bool *created)
{
    *created = false;
    LONG result = CheckCreatable(*tree, path);
    if (result == ERROR_SUCCESS)
        *created = tree->Create(path);
    return result;
}

bool RecoverDamagedFile(FileSession *file)
{
    if (!file->Unreadable())
        return false;
    // Under the lock the file is read again: another process may have
    // recovered it meanwhile.
    if (file->LockForChange() != ERROR_SUCCESS || !file->Unreadable())
        return false;
    return file->Commit(FlushFileAndRename) == ERROR_SUCCESS;
}

std::mutex &CallMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace registry
