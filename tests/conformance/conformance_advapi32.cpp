// advapi32: the registry calls the program makes, on a key of the user's
// own (HKEY_CURRENT_USER, which needs no administrator on Windows).
#include "conformance.h"
#include "known_differences.h"

namespace {

// Every key the cases make is this one or lies below it, and DeleteTree lists them one by one: a
// new key has to be added there too, ahead of its parent, or this one cannot be deleted.
const char Root[] = "Software\\Kestrine Conformance";

// Gives NULL on any failure. The disposition is optional and is stored even when the call fails,
// so callers test the handle as well; it starts at 0, which is neither REG_CREATED_NEW_KEY nor
// REG_OPENED_EXISTING_KEY.
HKEY Create(HKEY parent, const char *path, REGSAM access, DWORD *disposition)
{
    HKEY key = NULL;
    DWORD made = 0;
    LSTATUS status = RegCreateKeyExA(parent, path, 0, NULL,
                                     REG_OPTION_NON_VOLATILE, access, NULL,
                                     &key, &made);
    if (disposition != NULL)
        *disposition = made;
    return status == ERROR_SUCCESS ? key : NULL;
}

LSTATUS OpenStatus(const char *path)
{
    // Neither NULL nor a handle that was opened, so the check below can tell a failed open that
    // wrote NULL from one that left the variable alone.
    HKEY key = (HKEY)1;
    LSTATUS status = RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key);
    if (status == ERROR_SUCCESS)
        RegCloseKey(key);
    else
        ok(key == NULL, "a failed open of %s left a handle", path);
    return status;
}

// Leaves first: a key with subkeys cannot be deleted.
void DeleteTree()
{
    // The results are ignored: a key that is not there only gives an error, so the same list
    // serves before a group, after it, and after a run that stopped halfway.
    const char *const keys[] = {
        "Software\\Kestrine Conformance\\Store\\Shell\\Open\\Command",
        "Software\\Kestrine Conformance\\Store\\Shell\\Open",
        "Software\\Kestrine Conformance\\Store\\Shell",
        "Software\\Kestrine Conformance\\Store",
        "Software\\Kestrine Conformance\\Deep\\Er",
        "Software\\Kestrine Conformance\\Deep",
        Root,
    };
    for (const char *key : keys)
        RegDeleteKeyA(HKEY_CURRENT_USER, key);
}

// Whether another process reads value as number from the store's key: its
// exit code, 0 when it does, 1 when the value is not there.
int ValueSeenByAChild(const char *value, DWORD number)
{
    // Room for the ten digits of the largest DWORD, 4294967295, and the terminator. The number
    // travels as decimal text, and the role turns it back with strtoul.
    char expected[16];
    snprintf(expected, sizeof expected, "%lu", (unsigned long)number);
    const char *arguments[] = {value, expected};
    Child child;
    // A child that did not start gives -1, which the role never returns, so it matches neither
    // answer a case expects.
    if (!StartChild(child, "ReadValue", arguments, 2))
        return -1;
    return WaitForChild(child, 20000);
}

} // namespace

// read-value NAME NUMBER: 0 when the store's key holds NAME as NUMBER, 1
// when it has no such value, 2 for anything else.
CONFORMANCE_ROLE(ReadValue)
{
    // main() has already taken off the program's and the role's names, so argv[0] is the value's
    // name and argv[1] the number.
    if (argc != 2)
        return 2;
    HKEY key = NULL;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Kestrine Conformance\\Store",
                      0, KEY_READ, &key) != ERROR_SUCCESS)
        return 2;
    // Four bytes of room: a longer value gives ERROR_MORE_DATA and so ends as 2, not as a match on
    // its first bytes.
    DWORD read = 0, size = sizeof read;
    LSTATUS status = RegQueryValueExA(key, argv[0], NULL, NULL, (LPBYTE)&read, &size);
    RegCloseKey(key);
    if (status == ERROR_FILE_NOT_FOUND)
        return 1;
    return status == ERROR_SUCCESS && read == strtoul(argv[1], NULL, 10) ? 0 : 2;
}

// RegCreateKeyExA makes missing parents and says what it did; RegOpenKeyExA
// never creates; names compare without case; RegDeleteKeyA takes a leaf
// only, with its values; a deleted key's handles fail; a handle has the
// rights it was opened with; a closed handle is refused.
CONFORMANCE_GROUP(RegistryKeys)
{
    // Keys left by a run that was cut short would turn the REG_CREATED_NEW_KEY expected below into
    // REG_OPENED_EXISTING_KEY.
    DeleteTree();
    Case("a new key and its parents");
    ok(OpenStatus("Software\\Kestrine Conformance\\Deep\\Er") ==
           ERROR_FILE_NOT_FOUND,
       "opened before it was made");
    DWORD disposition = 0;
    // This handle stays open while its key is deleted, because a later case needs a handle whose
    // key is gone.
    HKEY deep = Create(HKEY_CURRENT_USER,
                       "Software\\Kestrine Conformance\\Deep\\Er",
                       KEY_ALL_ACCESS, &disposition);
    ok(deep != NULL && disposition == REG_CREATED_NEW_KEY, "disposition %lu",
       (unsigned long)disposition);
    // Root lies two levels above Er and no call has named it alone, so its being there shows that
    // the missing parents were made on the way.
    ok(OpenStatus(Root) == ERROR_SUCCESS, "the parent was not made");

    Case("the same key in another case");
    HKEY same = Create(HKEY_CURRENT_USER,
                       "SOFTWARE\\kestrine conformance\\deep\\ER",
                       KEY_ALL_ACCESS, &disposition);
    ok(same != NULL && disposition == REG_OPENED_EXISTING_KEY,
       "disposition %lu", (unsigned long)disposition);
    RegCloseKey(same);

    Case("a key below an open key, and its empty subkey");
    // Kept open until the last case, which uses it as the closed handle.
    HKEY root = Create(HKEY_CURRENT_USER, Root, KEY_ALL_ACCESS, NULL);
    HKEY below = Create(root, "Deep\\Er", KEY_ALL_ACCESS, &disposition);
    ok(below != NULL && disposition == REG_OPENED_EXISTING_KEY,
       "disposition %lu", (unsigned long)disposition);
    RegCloseKey(below);
    // The disposition of an empty subkey is not written down; the program
    // always names one.
    HKEY itself = Create(root, "", KEY_ALL_ACCESS, &disposition);
    ok(itself != NULL, "no handle of the key itself");
    RegCloseKey(itself);

    Case("RegDeleteKeyA");
    // Deep still holds Er at this point. The refusal must also leave Er in place, since the steps
    // below set a value in it and delete it.
    ok(RegDeleteKeyA(HKEY_CURRENT_USER,
                     "Software\\Kestrine Conformance\\Deep") ==
           ERROR_ACCESS_DENIED,
       "a key with a subkey was deleted");
    ok(RegDeleteKeyA(HKEY_CURRENT_USER,
                     "Software\\Kestrine Conformance\\Missing") ==
           ERROR_FILE_NOT_FOUND,
       "a missing key");
    // The leaf gets a value before it is deleted, so that the key made again under the same name
    // can show that the value went with it.
    DWORD value = 1;
    RegSetValueExA(deep, "Value", 0, REG_DWORD, (const BYTE *)&value, 4);
    ok(RegDeleteKeyA(HKEY_CURRENT_USER,
                     "software\\kestrine conformance\\deep\\er") ==
           ERROR_SUCCESS,
       "the leaf was not deleted");
    ok(OpenStatus("Software\\Kestrine Conformance\\Deep\\Er") ==
           ERROR_FILE_NOT_FOUND,
       "the leaf is still there");

    Case("the handles of a deleted key");
    // The path is the same but the key is a new one: deep goes on meaning the deleted key, and
    // again the one just made.
    HKEY again = Create(HKEY_CURRENT_USER,
                        "Software\\Kestrine Conformance\\Deep\\Er",
                        KEY_ALL_ACCESS, &disposition);
    ok(again != NULL && disposition == REG_CREATED_NEW_KEY,
       "made again: disposition %lu", (unsigned long)disposition);
    DWORD size = 4;
    ok(RegQueryValueExA(again, "Value", NULL, NULL, NULL, &size) ==
           ERROR_FILE_NOT_FOUND,
       "the values came back");
    // Were the old handle tied to the path, this would succeed and write into the new key. The set
    // and the query must both answer ERROR_KEY_DELETED instead.
    ok(RegSetValueExA(deep, "Value", 0, REG_DWORD, (const BYTE *)&value, 4) ==
           ERROR_KEY_DELETED,
       "a set through the old handle");
    ok(RegQueryValueExA(deep, "Value", NULL, NULL, (LPBYTE)&value, &size) ==
           ERROR_KEY_DELETED,
       "a query through the old handle");
    // A handle of a deleted key can no longer be used but still has to be closed, and closing it
    // is no error.
    ok(RegCloseKey(deep) == ERROR_SUCCESS, "the old handle does not close");
    RegCloseKey(again);

    Case("the rights of a handle");
    // Two handles of one key with different rights show that the rights belong to the handle:
    // KEY_READ has no right to set values and KEY_WRITE none to query them.
    HKEY reader = Create(HKEY_CURRENT_USER, Root, KEY_READ, NULL);
    HKEY writer = Create(HKEY_CURRENT_USER, Root, KEY_WRITE, NULL);
    ok(RegSetValueExA(reader, "V", 0, REG_DWORD, (const BYTE *)&value, 4) ==
           ERROR_ACCESS_DENIED,
       "a reader set a value");
    ok(RegSetValueExA(writer, "V", 0, REG_DWORD, (const BYTE *)&value, 4) ==
           ERROR_SUCCESS,
       "a writer could not set a value");
    // The size is the room on the way in and the value's size on the way out, so it is set again
    // after the earlier queries.
    size = 4;
    ok(RegQueryValueExA(writer, "V", NULL, NULL, (LPBYTE)&value, &size) ==
           ERROR_ACCESS_DENIED,
       "a writer read a value");
    ok(RegQueryValueExA(reader, "V", NULL, NULL, (LPBYTE)&value, &size) ==
           ERROR_SUCCESS,
       "a reader could not read a value");
    RegCloseKey(reader);
    RegCloseKey(writer);

    Case("a closed handle");
    ok(RegCloseKey(root) == ERROR_SUCCESS, "close");
    // root keeps its old number after the close. No handle may be opened between the close and
    // these checks, as the system could give the same number out again.
    ok(RegSetValueExA(root, "V", 0, REG_DWORD, (const BYTE *)&value, 4) ==
           ERROR_INVALID_HANDLE,
       "a set through a closed handle");
    ok(RegCloseKey(root) == ERROR_INVALID_HANDLE, "closed twice");
    DeleteTree();
}

// RegQueryValueExA fills only what fits, says the size it needs, and names
// compare without case; the default value is one by either name;
// RegSetValueA sets the default value of a subkey it makes, the whole text
// whatever the length given; RegFlushKey writes the values through an open
// key and refuses a closed one.
CONFORMANCE_GROUP(RegistryValues)
{
    DeleteTree();
    // The ReadValue role opens this same path by name, so the two have to stay alike.
    HKEY key = Create(HKEY_CURRENT_USER,
                      "Software\\Kestrine Conformance\\Store", KEY_ALL_ACCESS,
                      NULL);
    if (!ok(key != NULL, "no key"))
        return;
    // Four different bytes make the order visible: stored low byte first they are 04 03 02 01, as
    // the table spells them.
    DWORD number = 0x01020304;
    RegSetValueExA(key, "Owner Key", 0, REG_DWORD, (const BYTE *)&number, 4);
    // Eight bytes are the seven letters and the terminator, which is stored as part of the value.
    RegSetValueExA(key, "Text", 0, REG_SZ, (const BYTE *)"xorfile", 8);
    // The zero in the middle shows that binary data is not cut short as a text would be.
    const BYTE blob[3] = {1, 0, 2};
    RegSetValueExA(key, "Blob", 0, REG_BINARY, blob, 3);
    // Each row gives a name and the room offered, then the status, size, type and buffer expected.
    // "Owner Key" is 4 bytes long: with room for 3 the status is ERROR_MORE_DATA and the size says
    // 4; with no buffer the size is 4 as well, but the status is ERROR_SUCCESS.
    struct {
        const char *name;
        bool withBuffer;
        DWORD size;
        LSTATUS status;
        DWORD sizeAfter;
        DWORD typeAfter;
        const char *bufferAfter; // of 10 bytes, all '#' before
    } const cases[] = {
        {"Owner Key", true, 4, ERROR_SUCCESS, 4, REG_DWORD,
         "\x04\x03\x02\x01######"},
        {"OWNER KEY", true, 10, ERROR_SUCCESS, 4, REG_DWORD,
         "\x04\x03\x02\x01######"},
        {"Owner Key", true, 3, ERROR_MORE_DATA, 4, REG_DWORD, "##########"},
        {"Owner Key", false, 0, ERROR_SUCCESS, 4, REG_DWORD, "##########"},
        {"Text", true, 8, ERROR_SUCCESS, 8, REG_SZ, "xorfile\0##"},
        {"Text", true, 7, ERROR_MORE_DATA, 8, REG_SZ, "##########"},
        {"Blob", true, 10, ERROR_SUCCESS, 3, REG_BINARY, "\x01\x00\x02#######"},
        {"Missing", true, 10, ERROR_FILE_NOT_FOUND, 10, 77, "##########"},
    };
    for (const auto &c : cases) {
        Case("RegQueryValueExA %s into %lu%s", c.name, (unsigned long)c.size,
             c.withBuffer ? "" : ", no buffer");
        // Ten bytes is the largest room a row offers. The buffer is compared whole, so the bytes
        // after a short value must still be '#'.
        char buffer[10];
        memset(buffer, '#', sizeof buffer);
        // 77 marks a type that was not written. The size is a copy, because the call changes it
        // and the row must stay as it is.
        DWORD size = c.size, type = 77;
        LSTATUS status = RegQueryValueExA(
            key, c.name, NULL, &type, c.withBuffer ? (LPBYTE)buffer : NULL,
            &size);
        ok(status == c.status, "status %ld", (long)status);
        ok(size == c.sizeAfter, "size %lu", (unsigned long)size);
        // The type is written on success only.
        if (status != ERROR_FILE_NOT_FOUND)
            ok(type == c.typeAfter, "type %lu", (unsigned long)type);
        // Windows leaves a buffer that is too small undefined.
        if (status != ERROR_MORE_DATA)
            ok(memcmp(buffer, c.bufferAfter, 10) == 0, "the buffer");
    }

    Case("a value name in another case replaces the value");
    // The value held 0x01020304 until now, so reading 2 under a third spelling shows that it was
    // replaced and that no second value was made beside it.
    number = 2;
    RegSetValueExA(key, "OWNER KEY", 0, REG_DWORD, (const BYTE *)&number, 4);
    DWORD read = 0, size = 4;
    ok(RegQueryValueExA(key, "owner key", NULL, NULL, (LPBYTE)&read, &size) ==
               ERROR_SUCCESS &&
           read == 2,
       "read %lu", (unsigned long)read);

    Case("the default value by either name");
    // Written first as "a" by one name, then as "b" by the other: reading "b" back by the first
    // name shows that both reach a single value.
    RegSetValueExA(key, "", 0, REG_SZ, (const BYTE *)"a", 2);
    RegSetValueExA(key, NULL, 0, REG_SZ, (const BYTE *)"b", 2);
    char text[64];
    size = sizeof text;
    ok(RegQueryValueExA(key, "", NULL, NULL, (LPBYTE)text, &size) ==
               ERROR_SUCCESS &&
           strcmp(text, "b") == 0,
       "the default is %s", text);

    Case("RegSetValueA on a subkey it makes");
    // The length passed below is 3, far shorter than this text, yet the whole of it has to be
    // stored: the query expects sizeof command, which counts the terminator.
    const char command[] = "\"C:\\Tools\\kestrine.exe\" \"%1\"";
    ok(RegSetValueA(key, "Shell\\Open\\Command", REG_SZ, command, 3) ==
           ERROR_SUCCESS,
       "not set");
    HKEY made = NULL;
    ok(RegOpenKeyExA(key, "Shell\\Open\\Command", 0, KEY_READ, &made) ==
           ERROR_SUCCESS,
       "the subkey was not made");
    DWORD type = 0;
    size = sizeof text;
    ok(RegQueryValueExA(made, NULL, NULL, &type, (LPBYTE)text, &size) ==
               ERROR_SUCCESS &&
           type == REG_SZ && size == sizeof command &&
           strcmp(text, command) == 0,
       "the default is %s, %lu bytes", text, (unsigned long)size);
    RegCloseKey(made);

    Case("a value set is seen by another process, before and after a flush");
    number = 0x0A0B0C0D;
    // Reading through this process's own key could not tell whether the value had left the
    // process, so a child looks. It answers 0 when it finds the number, and 1 where values are
    // written out only at a flush or a close.
    RegSetValueExA(key, "Seen", 0, REG_DWORD, (const BYTE *)&number, 4);
    ok(ValueSeenByAChild("Seen", number) ==
           Expected(StandInWritesValuesAtFlushOrClose, 0, 1),
       "before the flush");

    Case("RegFlushKey");
    ok(RegFlushKey(key) == ERROR_SUCCESS, "not flushed");
    ok(ValueSeenByAChild("Seen", number) == 0, "not seen after the flush");
    // A flush must leave the key usable and its values alone; 2 is what the case on replacing a
    // value left here.
    read = 0;
    size = 4;
    ok(RegQueryValueExA(key, "Owner Key", NULL, NULL, (LPBYTE)&read, &size) ==
               ERROR_SUCCESS &&
           read == 2,
       "read %lu after the flush", (unsigned long)read);
    RegCloseKey(key);
    // Here too the closed handle is used at once, before another open could be given its number.
    LSTATUS status = RegFlushKey(key);
    ok(status == ERROR_INVALID_HANDLE, "a closed key: status %ld",
       (long)status);
    DeleteTree();
}
