// The key tree in memory: keys indexed by their path, compared without
// regard to case, each spelt as it was first written; in each key, its
// values indexed by name the same way.
#include "advapi32_registry.h"

namespace registry {

const Value *Key::FindValue(const std::string &name) const
{
    // The index holds positions in values_, so it stays right as values_ grows; a pointer returned
    // from here may not.
    auto found = valueIndex_.find(ValueIndexName(name));
    return found == valueIndex_.end() ? nullptr : &values_[found->second];
}

bool Key::SetValue(const Value &value)
{
    // values_.size() is the position a new value would take, 3 when three are stored. For a name
    // already indexed, emplace adds nothing and hands back the existing entry.
    auto inserted =
        valueIndex_.emplace(ValueIndexName(value.name), values_.size());
    if (inserted.second) {
        values_.push_back(value);
        return true;
    }
    Value &old = values_[inserted.first->second];
    // Equal type and data count as no change, which lets StoreValue skip the commit. Otherwise the
    // value keeps its position and the first spelling of its name.
    if (old.type == value.type && old.data == value.data)
        return false;
    old.type = value.type;
    old.data = value.data;
    return true;
}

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
    auto found = keys_.find(KeyIndexName(path));
    return found == keys_.end() ? nullptr : &found->second;
}

Key *Tree::Find(const std::string &path)
{
    return const_cast<Key *>(static_cast<const Tree *>(this)->Find(path));
}

bool Tree::Exists(const std::string &path) const
{
    // A root exists even without an entry in keys_, so Find may return null for a path that
    // exists.
    return IsRoot(path) || Find(path) != nullptr;
}

std::string Tree::Spelling(const std::string &path) const
{
    if (IsRoot(path))
        return RootOf(path);
    if (const Key *key = Find(path))
        return key->Path();
    std::string parent = ParentOf(path);
    if (parent.empty())
        return path;
    // With only HKEY_CURRENT_USER\Soft stored, hkey_current_user\SOFT\New becomes
    // HKEY_CURRENT_USER\Soft\New: the known part takes its stored spelling, the rest stays as
    // given.
    return Spelling(parent) + path.substr(parent.size());
}

size_t Tree::MissingLevels(const std::string &path) const
{
    size_t missing = 0;
    // Climbs until an ancestor exists: HKEY_CURRENT_USER\A\B\C with only A stored gives 2.
    for (std::string part = path; !part.empty() && !Exists(part);
         part = ParentOf(part))
        ++missing;
    return missing;
}

bool Tree::Create(const std::string &path)
{
    if (IsRoot(path))
        return false;
    std::string index = KeyIndexName(path);
    // One search serves twice: it finds the key itself, or else the place where it is to be
    // inserted.
    auto next = keys_.lower_bound(index);
    if (next != keys_.end() && next->first == index)
        return false;
    // The new part keeps its own spelling, the parent's path its first one.
    std::string parent = ParentOf(path);
    std::string spelling = path;
    if (IsRoot(parent)) {
        spelling = RootOf(parent) + path.substr(parent.size());
    } else if (!parent.empty()) {
        // Missing ancestors are added first, so that Find(parent) cannot be null below. Inserting
        // them leaves next valid.
        Create(parent);
        spelling = Find(parent)->Path() + path.substr(parent.size());
    }
    Add(std::move(index), spelling, next);
    return true;
}

// "\n[path]\n"
static size_t SectionSize(const std::string &path)
{
    return path.size() + 4;
}

void Tree::Add(std::string index, const std::string &spelling,
               KeyIndex::iterator hint)
{
    // The index must be absent, as both callers check: a duplicate would insert nothing, yet still
    // be counted in sectionBytes_.
    keys_.emplace_hint(hint, std::move(index), Key(spelling));
    sectionBytes_ += SectionSize(spelling);
    ++revision_;
}

bool Tree::HasSubkeys(const std::string &path) const
{
    // The separator sorts first, so a first child comes right after the key.
    std::string prefix = KeyIndexName(path + "\\");
    // The trailing separator keeps A\BC from passing for a child of A\B.
    auto next = keys_.lower_bound(prefix);
    return next != keys_.end() &&
           next->first.compare(0, prefix.size(), prefix) == 0;
}

void Tree::Remove(const std::string &path)
{
    auto found = keys_.find(KeyIndexName(path));
    if (found == keys_.end())
        return;
    // The size must be taken before erase destroys the key. Only this one entry goes, so the
    // caller has to rule out subkeys.
    sectionBytes_ -= SectionSize(found->second.Path());
    keys_.erase(found);
    ++revision_;
}

bool Tree::SetValue(const std::string &path, const Value &value)
{
    Key *key = Find(path);
    // A root gets its entry with its first value. Any other missing key is not created here, and
    // the result is false, just as for an unchanged value.
    if (!key && IsRoot(path)) {
        std::string index = KeyIndexName(path);
        auto next = keys_.lower_bound(index);
        Add(index, RootOf(path), next);
        key = Find(path);
    }
    if (!key || !key->SetValue(value))
        return false;
    ++revision_;
    return true;
}

} // namespace registry
