// Open key handles: small numbers into a fixed table, each naming a key
// path. The key itself lives in the file, so a handle outlives nothing: a
// call on it finds its key there afresh, or fails.
#include "advapi32_registry.h"

namespace registry {

namespace {

struct Slot {
    bool used;
    bool deleted; // its key was deleted through this process
    std::string path;
    REGSAM access;
};

const size_t SlotCount = 64;
// Multiples of 4 from 0x10, like the handles of Windows: never NULL, never
// one of the predefined roots.
const uintptr_t FirstHandle = 0x10;
const uintptr_t HandleStep = 4;

Slot slots[SlotCount];

HKEY HandleOf(size_t index)
{
    return (HKEY)(FirstHandle + index * HandleStep);
}

Slot *SlotOf(HKEY key)
{
    uintptr_t value = (uintptr_t)key;
    if (value < FirstHandle || (value - FirstHandle) % HandleStep != 0)
        return nullptr;
    size_t index = (value - FirstHandle) / HandleStep;
    if (index >= SlotCount || !slots[index].used)
        return nullptr;
    return &slots[index];
}

const char *PredefinedPath(HKEY key)
{
    if (key == HKEY_LOCAL_MACHINE)
        return "HKEY_LOCAL_MACHINE";
    if (key == HKEY_CURRENT_USER)
        return "HKEY_CURRENT_USER";
    return nullptr;
}

} // namespace

LONG OpenKeyHandle(const std::string &path, REGSAM access, HKEY *result)
{
    for (size_t i = 0; i < SlotCount; ++i)
        if (!slots[i].used) {
            slots[i] = Slot{true, false, path, access};
            *result = HandleOf(i);
            return ERROR_SUCCESS;
        }
    return ERROR_NOT_ENOUGH_MEMORY;
}

LONG CloseKeyHandle(HKEY key)
{
    if (PredefinedPath(key))
        return ERROR_SUCCESS;
    Slot *slot = SlotOf(key);
    if (!slot)
        return ERROR_INVALID_HANDLE;
    *slot = Slot{false, false, std::string(), 0};
    return ERROR_SUCCESS;
}

LONG ResolveKeyHandle(HKEY key, std::string *path, REGSAM *access)
{
    if (const char *root = PredefinedPath(key)) {
        *path = root;
        *access = KEY_ALL_ACCESS;
        return ERROR_SUCCESS;
    }
    Slot *slot = SlotOf(key);
    if (!slot)
        return ERROR_INVALID_HANDLE;
    if (slot->deleted)
        return ERROR_KEY_DELETED;
    *path = slot->path;
    *access = slot->access;
    return ERROR_SUCCESS;
}

void MarkKeyDeleted(const std::string &path)
{
    for (Slot &slot : slots)
        if (slot.used && SameName(slot.path, path))
            slot.deleted = true;
}

} // namespace registry
