#include "user32_resources.h"

#include <string>

#include "resource_reader.h"

// The bytes of the program's .res file, placed by resources_embedded.cpp.
extern "C" const uint8_t KestrineResources[];
extern "C" const uint8_t KestrineResourcesEnd[];

bool FindResourceIn(const uint8_t *res, size_t size, int type, int number,
                    ResourceBytes &found)
{
    size_t start = 0;
    // Each resource is a header then its data, each entry starting on a
    // multiple of four.
    while (size - start >= 8) {
        ResourceReader header(res + start, size - start);
        uint32_t dataSize = header.Dword();
        uint32_t headerSize = header.Dword();
        std::string name;
        int entryType = header.NameOrNumber(name);
        int entryNumber = header.NameOrNumber(name);
        if (header.Failed() || headerSize < header.Offset() ||
            headerSize > size - start ||
            dataSize > size - start - headerSize)
            return false;
        if (entryType == type && entryNumber == number) {
            found.data = res + start + headerSize;
            found.size = dataSize;
            return true;
        }
        size_t next = start + headerSize + dataSize;
        next += (4 - next % 4) % 4;
        if (next <= start || next >= size)
            return false;
        start = next;
    }
    return false;
}

bool FindProgramResource(int type, int number, ResourceBytes &found)
{
    return FindResourceIn(KestrineResources,
                          (size_t)(KestrineResourcesEnd - KestrineResources),
                          type, number, found);
}
