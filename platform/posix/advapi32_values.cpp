// The registry calls on values: query, set, and the older RegSetValueA that
// sets a key's default value.
#include <string.h>

#include "advapi32_registry.h"

using namespace registry;

// Serves value queries and changes: each call checks its arguments, turns the handle into a key
// path with FindTarget, checks the handle's rights and only then opens a FileSession. A query
// copies out of a freshly read tree, while both setters go through StoreValue, which changes the
// tree and commits it. CallMutex is held throughout.
typedef std::lock_guard<std::mutex> CallGuard;

static const Value *FindValue(const Tree &tree, const std::string &path,
                              const std::string &name)
{
    const Key *key = tree.Find(path);
    if (!key)
        return nullptr;
    for (const Value &value : key->values)
        if (SameName(value.name, name))
            return &value;
    return nullptr;
}

extern "C" LSTATUS WINAPI RegQueryValueExA(HKEY key, LPCSTR name,
                                           LPDWORD reserved, LPDWORD type,
                                           LPBYTE data, LPDWORD size)
{
    CallGuard guard(CallMutex());
    // A buffer without a size is refused, but a size without a buffer is a valid way to ask how
    // many bytes are needed.
    if (reserved || (data && !size))
        return ERROR_INVALID_PARAMETER;
    std::string base, path;
    REGSAM access = 0;
    LONG status = FindTarget(key, NULL, &base, &path, &access);
    if (status != ERROR_SUCCESS)
        return status;
    if (!(access & KEY_QUERY_VALUE))
        return ERROR_ACCESS_DENIED;
    FileSession reading;
    status = reading.StartReadingBelow(base);
    if (status != ERROR_SUCCESS)
        return status;
    // The result points into the tree owned by reading, so it is good only while that session
    // lives. A NULL name means the default value.
    const Value *value = FindValue(reading.Registry(), path, name ? name : "");
    if (!value)
        return ERROR_FILE_NOT_FOUND;

    DWORD needed = (DWORD)value->data.size();
    if (type)
        *type = value->type;
    // With 10 bytes stored and room for 4, the caller gets the type and a size of 10, and its
    // buffer stays untouched.
    if (data && *size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (data)
        memcpy(data, value->data.data(), needed);
    if (size)
        *size = needed;
    return ERROR_SUCCESS;
}

// Sets value in the key at path, creating that key below base if asked.
static LONG StoreValue(const std::string &base, const std::string &path,
                       const Value &value, bool createKey)
{
    // Its destructor calls Finish, so the lock is released on every return below.
    FileSession change;
    LONG status = change.StartChangeBelow(base);
    if (status != ERROR_SUCCESS)
        return status;
    Tree &tree = change.Registry();
    // Create has to come before SetValue, which adds no missing key except a root.
    bool changed = createKey && tree.Create(path);
    if (tree.SetValue(path, value))
        changed = true;
    return changed ? change.Commit() : ERROR_SUCCESS;
}

extern "C" LSTATUS WINAPI RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved,
                                         DWORD type, const BYTE *data,
                                         DWORD size)
{
    CallGuard guard(CallMutex());
    Value value{name ? name : "", type, std::string()};
    if (reserved != 0 || !IsValidValueName(value.name) || (!data && size) ||
        size > MaxValueDataSize)
        return ERROR_INVALID_PARAMETER;
    // NULL data with size 0 gets this far and is stored as an empty value.
    if (size)
        value.data.assign((const char *)data, size);
    std::string base, path;
    REGSAM access = 0;
    LONG status = FindTarget(key, NULL, &base, &path, &access);
    if (status != ERROR_SUCCESS)
        return status;
    if (!(access & KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    return StoreValue(base, path, value, false);
}

// As in Windows, the data is the whole text and its zero, whatever size says.
extern "C" LSTATUS WINAPI RegSetValueA(HKEY key, LPCSTR subKey, DWORD type,
                                       LPCSTR data, DWORD size)
{
    (void)size;
    CallGuard guard(CallMutex());
    if (type != REG_SZ || !data)
        return ERROR_INVALID_PARAMETER;
    // The zero counts toward the limit: a text of 65535 bytes is stored as 65536, and a longer one
    // is refused.
    size_t length = strnlen(data, MaxValueDataSize);
    if (length >= MaxValueDataSize)
        return ERROR_INVALID_PARAMETER;
    Value value{"", REG_SZ, std::string(data, length + 1)};
    std::string base, path;
    REGSAM access = 0;
    LONG status = FindTarget(key, subKey, &base, &path, &access);
    if (status != ERROR_SUCCESS)
        return status;
    // The handle's right to set values is asked for only when the value goes into the handle's own
    // key, not into one named by subKey.
    if (path == base && !(access & KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    return StoreValue(base, path, value, true);
}
