// The program's compiled resources, the very bytes windres wrote for
// resources/kestrine.rc, placed in the program as they are and given to
// its module as it starts, as Windows maps a program's resources with its
// image. The build gives their file as KESTRINE_RES_FILE.
#include "kernel32_modules.h"

#ifndef KESTRINE_RES_FILE
#error "KESTRINE_RES_FILE names the compiled resources"
#endif

asm(".section .rodata\n"
    ".balign 4\n"
    ".global KestrineResources\n"
    ".global KestrineResourcesEnd\n"
    "KestrineResources:\n"
    ".incbin \"" KESTRINE_RES_FILE "\"\n"
    "KestrineResourcesEnd:\n"
    ".byte 0\n"
    ".previous\n");

extern "C" const uint8_t KestrineResources[];
extern "C" const uint8_t KestrineResourcesEnd[];

namespace {

struct GivenAtStart {
    GivenAtStart()
    {
        kernel32::ProvideProgramResources(
            KestrineResources,
            (size_t)(KestrineResourcesEnd - KestrineResources));
    }
} givenAtStart;

} // namespace
