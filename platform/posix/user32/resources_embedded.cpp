// The program's compiled resources, the very bytes windres wrote for
// resources/kestrine.rc, placed in the program as they are. The build
// gives their file as KESTRINE_RES_FILE.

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
