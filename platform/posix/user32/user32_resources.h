// The lookup of one resource by type and number, as FindResource does,
// among the bytes of a .res file: those windres writes for
// resources/kestrine.rc, which the program's module holds.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct ResourceBytes {
    const uint8_t *data;
    size_t size;
};

namespace resource_types {
const int Icon = 3;
const int Dialog = 5;
const int IconGroup = 14;
} // namespace resource_types

// The resource of that type and number in a .res file's bytes. False when
// there is none, or when the bytes are not a sequence of whole resources up
// to it.
bool FindResourceIn(const uint8_t *res, size_t size, int type, int number,
                    ResourceBytes &found);

// The same among the program's own resources (kernel32_modules.h); false
// when it has none.
bool FindProgramResource(int type, int number, ResourceBytes &found);
