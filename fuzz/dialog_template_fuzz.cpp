// Any bytes given to the readers of dialog templates, icon groups (as
// .ico files) and .res files: each must refuse what it cannot read, never read
// outside the bytes.

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "user32_icons.h"
#include "user32_resources.h"
#include "user32_templates.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    DialogTemplate parsed;
    ParseDialogTemplate(data, size, parsed);

    std::vector<IconGroupEntry> entries;
    ParseIconGroup(data, size, entries);
    // The same bytes as an icon group whose every image is all of them.
    static const uint8_t *fuzzed;
    static size_t fuzzedSize;
    fuzzed = data;
    fuzzedSize = size;
    std::vector<uint8_t> file;
    IconFileOf(data, size,
               [](int, const uint8_t *&bytes, size_t &imageSize) {
                   bytes = fuzzed;
                   imageSize = fuzzedSize;
                   return true;
               },
               file);

    // The same bytes as a whole .res file: each dialog in it read too.
    for (int number = 0; number < 4; ++number) {
        ResourceBytes found;
        if (FindResourceIn(data, size, resource_types::Dialog, 301 + number,
                           found))
            ParseDialogTemplate(found.data, found.size, parsed);
    }
    return 0;
}
