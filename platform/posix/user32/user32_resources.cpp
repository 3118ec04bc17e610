#include "user32_resources.h"

#include <string>

#include "kernel32_modules.h"
#include "user32_resource_reader.h"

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

// The stand-in has one module, and reads the resources it was given.
bool FindProgramResource(int type, int number, ResourceBytes &found)
{
    const uint8_t *res = NULL;
    size_t size = 0;
    return kernel32::ProgramResources(&res, &size) &&
           FindResourceIn(res, size, type, number, found);
}
