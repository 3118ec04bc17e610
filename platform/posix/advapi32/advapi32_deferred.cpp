// Changes gathered into one write of the file. RegDeferWrites starts them on
// a key; RegFlushKey or RegCloseKey of that key writes them, and says how
// the write went. As Windows' close, RegCloseKey leaves it to the system
// to put the change on the disk: it flushes the new file before the rename
// (a crash leaves the old file or the new one, whole), not the rename. Any other registry call writes them first, so that no
// call ever reads the file without them or writes over them. Meanwhile the
// process holds the file's lock, from the thread that deferred them: no
// other process can change the file in between, and one that reads it
// sees it as it was before the changes.
#include "advapi32_registry.h"

using namespace registry;

namespace {

struct Deferred {
    HKEY key = NULL;     // the changes are made through it
    bool open = false;   // the session holds the lock, the changes unwritten
    bool changed = false;
    LONG result = ERROR_SUCCESS; // of the write, until key's flush or close
    FileSession session;
};

Deferred &TheDeferred()
{
    static Deferred deferred;
    return deferred;
}

} // namespace

namespace registry {

static void WriteDeferred(CommitFlush flush)
{
    Deferred &deferred = TheDeferred();
    if (!deferred.open)
        return;
    deferred.result =
        deferred.changed ? deferred.session.Commit(flush) : ERROR_SUCCESS;
    deferred.session.Finish();
    deferred.open = deferred.changed = false;
}

void WriteDeferredChanges()
{
    WriteDeferred(FlushFileAndRename);
}

LONG SetDeferredValue(HKEY key, const Value &value, bool *deferredHere)
{
    Deferred &deferred = TheDeferred();
    *deferredHere = deferred.open && key == deferred.key;
    if (!*deferredHere)
        return ERROR_SUCCESS;
    std::string path;
    REGSAM access = 0;
    LONG result = ResolveKeyHandle(key, &path, &access);
    if (result != ERROR_SUCCESS)
        return result;
    if ((access & KEY_SET_VALUE) != KEY_SET_VALUE)
        return ERROR_ACCESS_DENIED;
    Tree &tree = deferred.session.Registry();
    if (!tree.Exists(path))
        return ERROR_KEY_DELETED;
    if (tree.SetValue(path, value))
        deferred.changed = true;
    return ERROR_SUCCESS;
}

LONG EndDeferredWrites(HKEY key, CommitFlush flush)
{
    Deferred &deferred = TheDeferred();
    if (key != deferred.key) {
        WriteDeferredChanges();
        return ERROR_SUCCESS;
    }
    WriteDeferred(flush);
    const LONG result = deferred.result;
    deferred.key = NULL;
    deferred.result = ERROR_SUCCESS;
    return result;
}

} // namespace registry

extern "C" LSTATUS WINAPI RegDeferWrites(HKEY key)
{
    std::lock_guard<std::mutex> guard(CallMutex());
    Deferred &deferred = TheDeferred();
    EndDeferredWrites(deferred.key, FlushFileAndRename); // one key at a time
    std::string path;
    REGSAM access = 0;
    LONG result = ResolveKeyHandle(key, &path, &access);
    if (result == ERROR_SUCCESS && (access & KEY_SET_VALUE) != KEY_SET_VALUE)
        result = ERROR_ACCESS_DENIED;
    if (result == ERROR_SUCCESS)
        result = deferred.session.StartChange(path);
    if (result != ERROR_SUCCESS) {
        deferred.session.Finish();
        return result;
    }
    deferred.key = key;
    deferred.open = true;
    return ERROR_SUCCESS;
}

// Every commit is flushed to the disk already: what is left to write is
// only what was deferred.
extern "C" LSTATUS WINAPI RegFlushKey(HKEY key)
{
    std::lock_guard<std::mutex> guard(CallMutex());
    std::string path;
    REGSAM access = 0;
    LONG known = ResolveKeyHandle(key, &path, &access);
    LONG written = EndDeferredWrites(key, FlushFileAndRename);
    return known != ERROR_SUCCESS ? known : written;
}
