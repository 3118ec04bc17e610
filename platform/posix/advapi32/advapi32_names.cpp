// Names in the registry: how they compare, what they may hold, how a key
// path splits into its parts.
#include "advapi32_registry.h"

namespace registry {

static char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
}

bool SameName(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

std::string ValueIndexName(const std::string &name)
{
    std::string folded = name;
    for (char &c : folded)
        c = LowerAscii(c);
    return folded;
}

// No name holds a control character, so \x01 is free to stand for the
// separator.
std::string KeyIndexName(const std::string &path)
{
    std::string folded = ValueIndexName(path);
    for (char &c : folded)
        if (c == '\\')
            c = '\x01';
    return folded;
}

// The text form keeps one entry a line, so no name or string in quotes may
// hold a line break or any other control character.
static bool HasControlCharacter(const std::string &text)
{
    for (char c : text)
        if ((unsigned char)c < 0x20)
            return true;
    return false;
}

bool IsValidKeyName(const std::string &name)
{
    return !name.empty() && name.size() <= MaxKeyNameLength &&
           name.find('\\') == std::string::npos && !HasControlCharacter(name);
}

bool IsValidValueName(const std::string &name)
{
    return name.size() <= MaxValueNameLength && !HasControlCharacter(name);
}

bool SplitKeyPath(const std::string &path, std::vector<std::string> *parts)
{
    parts->clear();
    if (path.size() > MaxKeyPathLength)
        return false;
    size_t start = 0;
    for (;;) {
        size_t end = path.find('\\', start);
        std::string part = path.substr(start, end == std::string::npos
                                                  ? std::string::npos
                                                  : end - start);
        if (!IsValidKeyName(part))
            return false;
        parts->push_back(part);
        if (parts->size() > MaxKeyDepth)
            return false;
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

} // namespace registry
