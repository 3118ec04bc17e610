// The program's compiled resources (the bytes windres writes for
// resources/kestrine.rc, embedded in the Linux program) and the lookup of
// one resource among them by type and number, as FindResource does.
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

// The same among the program's own resources.
bool FindProgramResource(int type, int number, ResourceBytes &found);
