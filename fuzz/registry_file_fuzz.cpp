// The registry file's text form: whatever tree the parser reads, or the
// salvage of a text it refuses, the writer turns into a text that the
// parser accepts again, with every key and value as it was, and that writes
// back to the very same text; a sound text salvages to the tree it parses.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "advapi32_registry.h"

using namespace registry;

namespace {

void Fail(const char *what)
{
    fprintf(stderr, "registry text: %s\n", what);
    abort();
}

// Every key of before is in after, spelt the same, with the same values in
// the same order; a root only when it holds values, as the writer has it.
void ExpectSameKeys(const Tree &before, const Tree &after)
{
    size_t listed = 0;
    for (const auto &entry : before.Keys()) {
        const Key &key = entry.second;
        if (Tree::IsRoot(key.Path()) && key.Values().empty())
            continue;
        ++listed;
        const Key *again = after.Find(key.Path());
        if (!again || again->Path() != key.Path())
            Fail("a key was lost or spelt otherwise");
        if (again->Values().size() != key.Values().size())
            Fail("a key's values were lost or gained");
        for (size_t i = 0; i < key.Values().size(); ++i) {
            const Value &value = key.Values()[i];
            const Value &read = again->Values()[i];
            if (read.name != value.name || read.type != value.type ||
                read.data != value.data)
                Fail("a value came back otherwise");
            if (again->FindValue(value.name) != &read)
                Fail("a value is not found by its name");
        }
    }
    if (after.Keys().size() != listed)
        Fail("keys were gained");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text((const char *)data, size);
    Tree first;
    if (!ParseRegistryText(text, &first)) {
        // What a damaged text salvages is written and read back like any
        // tree.
        SalvageRegistryText(text, &first);
    } else if (!text.empty() && text.back() == '\n') {
        // A sound text loses nothing to the salvage.
        Tree salvaged;
        SalvageRegistryText(text, &salvaged);
        ExpectSameKeys(first, salvaged);
    }
    const std::string written = FormatRegistryText(first);
    // The writer refuses to write a text this large, so it is never read.
    if (written.size() > MaxFileSize)
        return 0;
    Tree second;
    if (!ParseRegistryText(written, &second))
        Fail("the writer's own text was refused");
    ExpectSameKeys(first, second);
    if (FormatRegistryText(second) != written)
        Fail("the text changed when written again");
    return 0;
}
