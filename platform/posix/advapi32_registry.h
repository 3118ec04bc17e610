// The pieces behind the registry calls of the Linux stand-in: a key tree in
// memory, its REGEDIT4 text form, the one file that holds it, and the table
// of open key handles. Private to the advapi32_*.cpp files.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "win32_posix.h"

namespace registry {

// Limits past which a name or a value is refused instead of cut. They follow
// Windows for names; values this large have no business in a registry.
const size_t MaxKeyNameLength = 255;     // one part of a key path
const size_t MaxKeyPathLength = 16383;   // a whole path, root included
const size_t MaxValueNameLength = 16383;
const size_t MaxValueDataSize = 65536;
const size_t MaxFileSize = 16u << 20; // larger: unreadable, set aside

// Names are equal as the registry has it: ASCII letters without case.
bool SameName(const std::string &a, const std::string &b);

// A name fits when it is not too long and holds no control character (which
// the text form could not hold). Key names also hold no backslash.
bool IsValidKeyName(const std::string &name);
bool IsValidValueName(const std::string &name);

struct Value {
    std::string name; // "" is the default value, written @
    DWORD type;
    std::string data; // the bytes, exactly as given
};

struct Key {
    std::string path; // root included: HKEY_LOCAL_MACHINE\Software\...
    std::vector<Value> values;
};

// The whole registry. The roots always exist; every other key is listed,
// and a listed key's parent is always listed too.
class Tree {
public:
    static bool IsRoot(const std::string &path);
    // The root's own spelling, or "" when path's first part is no root.
    static std::string RootOf(const std::string &path);

    bool Exists(const std::string &path) const;
    Key *Find(const std::string &path);
    const Key *Find(const std::string &path) const;
    // The path with each existing part spelt as first written.
    std::string Spelling(const std::string &path) const;
    // Adds the key and its missing parents; false when it already existed.
    bool Create(const std::string &path);
    bool HasSubkeys(const std::string &path) const;
    void Remove(const std::string &path);

    // Value changes; false when the tree did not change.
    bool SetValue(const std::string &path, const Value &value);

    const std::vector<Key> &Keys() const { return keys_; }

private:
    std::vector<Key> keys_; // roots are here only once they hold values
};

// Splits "A\B\C" into its parts; false on an empty or invalid part.
bool SplitKeyPath(const std::string &path, std::vector<std::string> *parts);

// REGEDIT4 text. Parse fails on anything this module would not write (a
// missing header, an unknown line, a bad number or escape), except that it
// also takes CRLF line ends, comments, and hex lists split over lines.
bool ParseRegistryText(const std::string &text, Tree *tree);
std::string FormatRegistryText(const Tree &tree);

// One call's view of the registry file. StartReading reads the file fresh,
// without the lock: the file only ever changes by a rename, so a reader
// sees one whole version. StartChange also creates the folder and holds the
// lock until Finish, across the read and the Commit that writes the tree
// back, moving an unreadable file aside first. Each returns a Win32 error
// code.
class FileSession {
public:
    FileSession() = default;
    ~FileSession() { Finish(); }
    FileSession(const FileSession &) = delete;
    FileSession &operator=(const FileSession &) = delete;

    LONG StartReading();
    LONG StartChange();
    // The same, for a call on a key below base: ERROR_KEY_DELETED once
    // base is gone from the file.
    LONG StartReadingBelow(const std::string &base);
    LONG StartChangeBelow(const std::string &base);
    LONG Commit();
    void Finish();

    Tree &Registry() { return tree_; }

private:
    LONG Locate();
    LONG Load();

    std::string folder_;
    std::string file_;
    Tree tree_;
    bool unreadable_ = false; // the file exists but could not be parsed
    int lockFd_ = -1;
};

// The table of open keys: each handle names a key path, with the rights it
// was opened with. The predefined roots resolve here too, with every right;
// HKEY_CLASSES_ROOT is not served.
LONG OpenKeyHandle(const std::string &path, REGSAM access, HKEY *result);
LONG CloseKeyHandle(HKEY key);
// ERROR_INVALID_HANDLE when unknown, ERROR_KEY_DELETED when this process
// deleted the key since.
LONG ResolveKeyHandle(HKEY key, std::string *path, REGSAM *access);
void MarkKeyDeleted(const std::string &path);

// What a call on key and subKey (NULL or "" for the key itself) works on:
// base, the handle's own key, and path, the key named below it.
LONG FindTarget(HKEY key, LPCSTR subKey, std::string *base, std::string *path,
                REGSAM *access);

// Held by every call for its whole length: the handle table is not for two
// threads at once.
std::mutex &CallMutex();

LONG ErrorFromErrno(int error);

} // namespace registry
