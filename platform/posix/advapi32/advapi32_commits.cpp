// The read-only look at a version of the keys that a commit observer gets.
#include "advapi32_commits.h"

#include "advapi32_registry.h"

namespace registry {

bool CommitView::ReadValue(const std::string &keyPath,
                           const std::string &valueName, DWORD *type,
                           std::string *data) const
{
    const Key *key = tree_.Find(keyPath);
    const Value *value = key != nullptr ? key->FindValue(valueName) : nullptr;
    if (value == nullptr)
        return false;
    *type = value->type;
    *data = value->data;
    return true;
}

} // namespace registry
