// The pieces behind the registry calls of the Linux stand-in: a key tree in
// memory, its REGEDIT4 text form, the one file that holds it, and the table
// of open key handles. Private to the advapi32_*.cpp files (and to the tests,
// benchmark and fuzz harness of the text form); the other parts see
// advapi32_commits.h.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "advapi32_commits.h"
#include "win32_posix.h"

namespace registry {

// Limits past which a name or a value is refused instead of cut. They follow
// Windows for names and depth; values this large have no business in a
// registry.
const size_t MaxKeyNameLength = 255;     // one part of a key path
const size_t MaxKeyPathLength = 16383;   // a whole path, root included
const size_t MaxKeyDepth = 512;          // parts of a path, root included
const size_t MaxLevelsCreatedAtOnce = 32;
const size_t MaxValueNameLength = 16383;
const size_t MaxValueDataSize = 65536;
const size_t MaxFileSize = 16u << 20; // larger: unreadable, set aside

// The registry file in its folder, and the names beside it: .new-* while a
// change is written, .unreadable-* for a damaged file kept aside, and the
// lock of every change, the named mutex of the same name (its file
// mutex-registry.reg).
const char FileName[] = "registry.reg";
const char LockMutexName[] = "registry.reg";

// Names are equal as the registry has it: ASCII letters without case.
bool SameName(const std::string &a, const std::string &b);
// The forms under which names are indexed: equal exactly when SameName
// holds. A key's form also puts the separator before any other character,
// so that an index in that order lists a key's whole subtree right after it.
std::string KeyIndexName(const std::string &path);
std::string ValueIndexName(const std::string &name);

// A value name fits when it is not too long and holds no control character
// (which the text form could not hold); IsValidKeyName is the same for a
// key name, with no backslash either.
bool IsValidValueName(const std::string &name);

struct Value {
    std::string name; // "" is the default value, written @
    DWORD type;
    std::string data; // the bytes, exactly as given
};

class Key {
public:
    explicit Key(const std::string &path) : path_(path) {}

    // Root included: HKEY_LOCAL_MACHINE\Software\..., spelt as first written.
    const std::string &Path() const { return path_; }
    // In the order they were first set.
    const std::vector<Value> &Values() const { return values_; }
    const Value *FindValue(const std::string &name) const;
    // False when the key already held that very value.
    bool SetValue(const Value &value);

private:
    std::string path_;
    std::vector<Value> values_;
    std::unordered_map<std::string, size_t> valueIndex_;
};

// The whole registry. The roots always exist; every other key is listed,
// and a listed key's parent is always listed too.
class Tree {
public:
    // By KeyIndexName: parents before their children, brothers side by side.
    typedef std::map<std::string, Key> KeyIndex;

    static bool IsRoot(const std::string &path);
    // The root's own spelling, or "" when path's first part is no root.
    static std::string RootOf(const std::string &path);

    bool Exists(const std::string &path) const;
    Key *Find(const std::string &path);
    const Key *Find(const std::string &path) const;
    // The path with each existing part spelt as first written.
    std::string Spelling(const std::string &path) const;
    // How many of path's parts Create would add.
    size_t MissingLevels(const std::string &path) const;
    // Adds the key and its missing parents; false when it already existed.
    bool Create(const std::string &path);
    bool HasSubkeys(const std::string &path) const;
    void Remove(const std::string &path);

    // Value changes; false when the tree did not change.
    bool SetValue(const std::string &path, const Value &value);

    const KeyIndex &Keys() const { return keys_; }
    // What the keys' section lines take in the text form, values aside: the
    // least the written text can be. A short text can name a tree far
    // larger, a long path creating every parent on its way.
    size_t SectionBytes() const { return sectionBytes_; }
    // Goes up with every change, so that a copy known to match a text can
    // tell whether it still does.
    unsigned long Revision() const { return revision_; }

private:
    void Add(std::string index, const std::string &spelling,
             KeyIndex::iterator hint);

    KeyIndex keys_; // roots are here only once they hold values
    unsigned long revision_ = 0;
    size_t sectionBytes_ = 0;
};

// Splits "A\B\C" into its parts; false on an empty or invalid part, or a
// path too long or too deep.
bool SplitKeyPath(const std::string &path, std::vector<std::string> *parts);

// REGEDIT4 text. Parse fails on anything this module would not write (a
// missing header, an unknown line, a bad number or escape, a text past
// MaxFileSize), except that it also takes CRLF line ends, comments, and hex
// lists split over lines. Format writes any tree; a text it returns is
// parsed back to the same tree whenever it fits in MaxFileSize.
bool ParseRegistryText(const std::string &text, Tree *tree);
std::string FormatRegistryText(const Tree &tree);
// What can be read from a text Parse refuses: every well-formed section,
// and every well-formed value under one (a damaged header, line or section
// costs only itself and, for a section, its values). A last line without
// its end is left out: it may have been cut. The tree is never larger than
// a text of MaxFileSize can write.
void SalvageRegistryText(const std::string &text, Tree *tree);

// How far a commit is flushed: the new file and its rename, so that the
// change survives a crash, or the new file only, so that a crash leaves the
// old file or the new one, whole.
enum CommitFlush { FlushFileAndRename, FlushFileOnly };

// One call's view of the registry file. StartReading reads the file fresh,
// without the lock: the file only ever changes by a rename, so a reader
// sees one whole version (the same text as the last call's is not parsed
// again: its tree is kept between calls). StartChange also creates the folder and holds the
// lock until Finish, across the read and the Commit that writes the tree
// back; it may follow StartReading on the same session. Both check the
// folder first: it must be the user's own, not a link, and is made private
// when it is wider. Both fail with ERROR_KEY_DELETED when base, the key a
// handle names, is gone from the file. Each returns a Win32 error code.
class FileSession {
public:
    FileSession() = default;
    ~FileSession() { Finish(); }
    FileSession(const FileSession &) = delete;
    FileSession &operator=(const FileSession &) = delete;

    LONG StartReading(const std::string &base);
    LONG StartChange(const std::string &base);
    // From reading to changing: the file read again, under the lock.
    LONG LockForChange() { return StartChange(base_); }
    // The file could not be parsed: the tree holds what could be salvaged
    // from it, and the next Commit keeps the file aside first.
    bool Unreadable() const { return unreadable_; }
    // Writes the tree back, keeping an unreadable file aside first; refused
    // with ERROR_NO_SYSTEM_RESOURCES, before anything is written, when the
    // text would be too large to read back. The new file is always flushed
    // before it takes the name; the rename is flushed too unless asked
    // not to, and a crash may then find the file as it was before.
    LONG Commit(CommitFlush flush);
    void Finish();

    Tree &Registry() { return tree_; }

private:
    LONG Locate();
    LONG OpenFolder();
    // Finds the folder, made first when create is set, and opens it once it
    // is fit; without create, a missing folder is no error.
    LONG PrepareFolder(bool create);
    LONG Lock();
    void Unlock();
    void RemoveStaleCopies();
    LONG Load(const std::string &base);
    void Park();

    std::string folder_;
    std::string base_;
    Tree tree_;
    // The file's text as read or last written, while tree_ is known to be
    // its parse: it was, at textRevision_, and has not changed since.
    std::string text_;
    bool matchesText_ = false;
    unsigned long textRevision_ = 0;
    bool unreadable_ = false; // the file exists but could not be parsed
    int folderFd_ = -1;       // open while the folder exists and is fit
    HANDLE lock_ = NULL;      // the mutex, held from StartChange to Finish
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

// The opening steps of every call on a key and subKey (NULL or "" for the
// key itself): the handle resolved, the rights the call needs checked, the
// path of the key it works on, and the file read, or locked for a change,
// with the handle's own key still in it.
enum FileUse { ReadTheFile, ChangeTheFile };
LONG StartKeyCall(HKEY key, LPCSTR subKey, REGSAM rights, FileUse use,
                  FileSession *file, std::string *path);
// Creates the key at path and its missing parents, at most
// MaxLevelsCreatedAtOnce of them, as Windows allows in one call.
// CheckCreatable tells beforehand whether CreateKey would refuse.
LONG CheckCreatable(const Tree &tree, const std::string &path);
LONG CreateKey(Tree *tree, const std::string &path, bool *created);

// Held by every call for its whole length: the handle table and the file
// sessions are not for two threads at once.
std::mutex &CallMutex();

// Values set with RegSetValueExA wait in memory until they are written in
// one replace of the file (advapi32_pending.cpp). Every other call but a
// flush or a close writes them first, the file flushed as for any change.
// SetPendingValue checks the handle and its key, then keeps the value;
// WritePendingValuesAtClose writes them when one was set through key,
// flushing the file only, and says how every write of them since went.
void WritePendingValues();
LONG SetPendingValue(HKEY key, const Value &value);
LONG WritePendingValuesAtClose(HKEY key);

// A file that could not be parsed is recovered by the call that opens a key
// in it: kept aside, and what could be salvaged written in its place. True
// when this call did so; a file that cannot be written back is left as it
// was, and the session still serves what could be salvaged.
bool RecoverDamagedFile(FileSession *file);

} // namespace registry
