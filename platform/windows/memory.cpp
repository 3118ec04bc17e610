// The three memory routines that the compiler may call on its own, for
// structure copies and clears, when there is no C runtime to provide them.
//
// This file is compiled with -fno-tree-loop-distribute-patterns, so that
// the compiler does not turn these very loops back into calls to
// themselves.

#include <stddef.h>

extern "C" {

void *memset(void *target, int value, size_t count)
{
    unsigned char *to = static_cast<unsigned char *>(target);
    while (count-- > 0)
        *to++ = static_cast<unsigned char>(value);
    return target;
}

void *memcpy(void *target, const void *source, size_t count)
{
    unsigned char *to = static_cast<unsigned char *>(target);
    const unsigned char *from = static_cast<const unsigned char *>(source);
    while (count-- > 0)
        *to++ = *from++;
    return target;
}

// Copies backwards when the target lies above an overlapping source.
void *memmove(void *target, const void *source, size_t count)
{
    unsigned char *to = static_cast<unsigned char *>(target);
    const unsigned char *from = static_cast<const unsigned char *>(source);
    if (to < from || to >= from + count) {
        while (count-- > 0)
            *to++ = *from++;
    } else {
        to += count;
        from += count;
        while (count-- > 0)
            *--to = *--from;
    }
    return target;
}

} // extern "C"
