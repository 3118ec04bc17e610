// The registry calls on values: query, set, and the older RegSetValueA that
// sets a key's default value. A value set with RegSetValueExA waits to be
// written with the others set on open keys (advapi32_pending.cpp);
// RegSetValueA, which may make a key on its way, is written at once, as
// every change of keys is.
#include <string.h>

#include "advapi32_registry.h"

using namespace registry;

typedef std::lock_guard<std::mutex> CallGuard;

extern "C" LSTATUS WINAPI RegQueryValueExA(HKEY key, LPCSTR name,
                                           LPDWORD reserved, LPDWORD type,
                                           LPBYTE data, LPDWORD size)
{
    CallGuard guard(CallMutex());
    WritePendingValues();
    if (reserved || (data && !size))
        return ERROR_INVALID_PARAMETER;
    FileSession file;
    std::string path;
    LONG status =
        StartKeyCall(key, NULL, KEY_QUERY_VALUE, ReadTheFile, &file, &path);
    if (status != ERROR_SUCCESS)
        return status;
    const Key *found = file.Registry().Find(path);
    const Value *value = found ? found->FindValue(name ? name : "") : nullptr;
    if (!value)
        return ERROR_FILE_NOT_FOUND;

    DWORD needed = (DWORD)value->data.size();
    if (type)
        *type = value->type;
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

// Sets value in the key that key and subKey name, creating it if need be
// when there is a subKey, in one commit of its own.
static LONG StoreValue(HKEY key, LPCSTR subKey, REGSAM rights,
                       const Value &value)
{
    FileSession file;
    std::string path;
    LONG status = StartKeyCall(key, subKey, rights, ChangeTheFile, &file, &path);
    bool changed = false;
    if (status == ERROR_SUCCESS && subKey && subKey[0])
        status = CreateKey(&file.Registry(), path, &changed);
    if (status != ERROR_SUCCESS)
        return status;
    if (file.Registry().SetValue(path, value))
        changed = true;
    return changed ? file.Commit(FlushFileAndRename) : ERROR_SUCCESS;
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
    if (size)
        value.data.assign((const char *)data, size);
    return SetPendingValue(key, value);
}

// As in Windows, the data is the whole text and its zero, whatever size says.
extern "C" LSTATUS WINAPI RegSetValueA(HKEY key, LPCSTR subKey, DWORD type,
                                       LPCSTR data, DWORD size)
{
    (void)size;
    CallGuard guard(CallMutex());
    WritePendingValues();
    if (type != REG_SZ || !data)
        return ERROR_INVALID_PARAMETER;
    size_t length = strnlen(data, MaxValueDataSize);
    if (length >= MaxValueDataSize)
        return ERROR_INVALID_PARAMETER;
    Value value{"", REG_SZ, std::string(data, length + 1)};
    // Below a subkey the value is set in a key of its own making.
    REGSAM rights = subKey && subKey[0] ? 0 : KEY_SET_VALUE;
    return StoreValue(key, subKey, rights, value);
}
