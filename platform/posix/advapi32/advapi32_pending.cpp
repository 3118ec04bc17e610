// Values set with RegSetValueExA wait in memory, as Windows' registry keeps
// them until it gets to writing its hive, so that a program that sets
// several values and closes the key has the file replaced once. They reach
// the file together at RegFlushKey, at the RegCloseKey of a handle one of
// them was set through, or before any other call reads or changes the
// file, which then never reads it without them. The file is locked, read
// again and given them only as they are written, so that nothing another
// process wrote meanwhile is lost, and no lock is held between calls. The
// flush puts the new file and its rename on the disk; the close, as
// Windows' close, leaves the rename to the system: a crash leaves the old
// file or the new one, whole.
//
// Where this differs from Windows: another process sees the values only
// once they are written, and a process that ends before writes none of
// them; on Windows each is in the registry as soon as it is set.
#include <algorithm>
#include <vector>

#include "advapi32_registry.h"

using namespace registry;

namespace {

struct PendingValue {
    std::string path; // of its key
    Value value;
};

struct Pending {
    std::vector<PendingValue> values; // in the order they were set
    // Those that will hear how the writes went: the handles the values were
    // set through, until one of them is closed or any key is flushed.
    std::vector<HKEY> setThrough;
    LONG failure = ERROR_SUCCESS; // the first write that failed, until heard
};

Pending &ThePending()
{
    static Pending pending;
    return pending;
}

// A value whose key another process deleted meanwhile is lost with it.
LONG WriteValues(const std::vector<PendingValue> &values, CommitFlush flush)
{
    FileSession file;
    LONG status = file.StartChange(Tree::RootOf(values.front().path));
    bool changed = false, lost = false;
    for (const PendingValue &pending : values) {
        if (status != ERROR_SUCCESS)
            break;
        if (!file.Registry().Exists(pending.path))
            lost = true;
        else if (file.Registry().SetValue(pending.path, pending.value))
            changed = true;
    }
    if (status == ERROR_SUCCESS && changed)
        status = file.Commit(flush);
    return status == ERROR_SUCCESS && lost ? ERROR_KEY_DELETED : status;
}

void WritePending(CommitFlush flush)
{
    Pending &pending = ThePending();
    if (pending.values.empty())
        return;
    const LONG written = WriteValues(pending.values, flush);
    pending.values.clear();
    if (pending.failure == ERROR_SUCCESS)
        pending.failure = written;
}

// Says how the writes went, once, and forgets who was to hear it.
LONG TellWrites()
{
    Pending &pending = ThePending();
    const LONG failure = pending.failure;
    pending.failure = ERROR_SUCCESS;
    pending.setThrough.clear();
    return failure;
}

} // namespace

namespace registry {

void WritePendingValues()
{
    WritePending(FlushFileAndRename);
}

// What can be told now is: the handle, its rights, and its key in the file.
LONG SetPendingValue(HKEY key, const Value &value)
{
    Pending &pending = ThePending();
    FileSession file;
    std::string path;
    LONG status =
        StartKeyCall(key, NULL, KEY_SET_VALUE, ReadTheFile, &file, &path);
    if (status != ERROR_SUCCESS)
        return status;
    pending.values.push_back(PendingValue{path, value});
    if (std::find(pending.setThrough.begin(), pending.setThrough.end(), key) ==
        pending.setThrough.end())
        pending.setThrough.push_back(key);
    return ERROR_SUCCESS;
}

LONG WritePendingValuesAtClose(HKEY key)
{
    Pending &pending = ThePending();
    if (std::find(pending.setThrough.begin(), pending.setThrough.end(), key) ==
        pending.setThrough.end())
        return ERROR_SUCCESS;
    WritePending(FlushFileOnly);
    return TellWrites();
}

} // namespace registry

extern "C" LSTATUS WINAPI RegFlushKey(HKEY key)
{
    std::lock_guard<std::mutex> guard(CallMutex());
    std::string path;
    REGSAM access = 0;
    const LONG known = ResolveKeyHandle(key, &path, &access);
    if (known != ERROR_SUCCESS)
        return known;
    WritePending(FlushFileAndRename);
    return TellWrites();
}
