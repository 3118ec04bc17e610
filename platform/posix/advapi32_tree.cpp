// The key tree in memory: keys by full path, compared without regard to
// case, each spelt as it was first written.
#include "advapi32_registry.h"

namespace registry {

// Keeps the registry as a flat list of keys, found by a linear search over full paths. A root
// counts as existing without an entry and gets one only when SetValue first stores something in
// it. Create fills in missing parents and takes its spelling from them, while Remove takes out a
// single entry and leaves any keys below it, so HasSubkeys has to be asked first.
static const char *const RootNames[] = {"HKEY_LOCAL_MACHINE",
                                        "HKEY_CURRENT_USER"};

std::string Tree::RootOf(const std::string &path)
{
    std::string first = path.substr(0, path.find('\\'));
    for (const char *root : RootNames)
        if (SameName(first, root))
            return root;
    return "";
}

bool Tree::IsRoot(const std::string &path)
{
    return path.find('\\') == std::string::npos && !RootOf(path).empty();
}

static std::string ParentOf(const std::string &path)
{
    size_t slash = path.rfind('\\');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

const Key *Tree::Find(const std::string &path) const
{
    for (const Key &key : keys_)
        if (SameName(key.path, path))
            return &key;
    return nullptr;
}

// The pointer leads into keys_, so adding or removing a key can leave it dangling.
Key *Tree::Find(const std::string &path)
{
    return const_cast<Key *>(static_cast<const Tree *>(this)->Find(path));
}

bool Tree::Exists(const std::string &path) const
{
    return IsRoot(path) || Find(path) != nullptr;
}

std::string Tree::Spelling(const std::string &path) const
{
    if (IsRoot(path))
        return RootOf(path);
    const Key *key = Find(path);
    if (key)
        return key->path;
    std::string parent = ParentOf(path);
    if (parent.empty())
        return path;
    // With HKEY_LOCAL_MACHINE\Software listed, hkey_local_machine\SOFTWARE\New becomes
    // HKEY_LOCAL_MACHINE\Software\New: the tail, backslash included, stays as given.
    return Spelling(parent) + path.substr(parent.size());
}

bool Tree::Create(const std::string &path)
{
    if (Exists(path))
        return false;
    // The parent goes in first, so that no key is listed without it.
    std::string parent = ParentOf(path);
    if (!parent.empty())
        Create(parent);
    keys_.push_back(Key{Spelling(path), {}});
    return true;
}

bool Tree::HasSubkeys(const std::string &path) const
{
    // The closing backslash keeps A\Bc from counting as a subkey of A\B.
    std::string prefix = path + "\\";
    for (const Key &key : keys_)
        if (key.path.size() > prefix.size() &&
            SameName(key.path.substr(0, prefix.size()), prefix))
            return true;
    return false;
}

void Tree::Remove(const std::string &path)
{
    for (size_t i = 0; i < keys_.size(); ++i)
        if (SameName(keys_[i].path, path)) {
            keys_.erase(keys_.begin() + (long)i);
            return;
        }
}

bool Tree::SetValue(const std::string &path, const Value &value)
{
    Key *key = Find(path);
    if (!key && IsRoot(path)) {
        keys_.push_back(Key{RootOf(path), {}});
        key = &keys_.back();
    }
    if (!key)
        return false;
    for (Value &old : key->values)
        if (SameName(old.name, value.name)) {
            // Storing an identical value reports no change, which spares StoreValue a Commit.
            if (old.type == value.type && old.data == value.data)
                return false;
            old.type = value.type;
            old.data = value.data;
            return true;
        }
    key->values.push_back(value);
    return true;
}

} // namespace registry
