/*
 * Rebuilds an .ico file in memory from an icon group and its separate images, and picks out the
 * largest image stored as PNG. The group lists its images by resource number while a file lists
 * them by byte offset, so each directory entry is rewritten on the way. Lookup of the images is
 * passed in as a function, which keeps the rebuilding independent of where the resources live.
 * Results are reported as true or false, and an output vector may hold partial data after false.
 */
#include "user32_icons.h"

#include <string.h>

#include "user32_resource_reader.h"
#include "user32_resources.h"

namespace {

const uint16_t IconType = 1;
const size_t IconFileHeaderSize = 6;
const size_t GroupEntrySize = 14; // ends in the image's number, a word
const size_t FileEntrySize = 16;  // ends in the image's offset, a dword

// Low byte first, whatever the host's byte order; bits above the sixteenth are dropped.
void PutWord(std::vector<uint8_t> &to, uint32_t value)
{
    to.push_back((uint8_t)value);
    to.push_back((uint8_t)(value >> 8));
}

void PutDword(std::vector<uint8_t> &to, uint32_t value)
{
    PutWord(to, value & 0xFFFF);
    PutWord(to, value >> 16);
}

// Gives the resource lookup the signature that IconFileOf expects of imageOf.
bool FindProgramImage(int number, const uint8_t *&bytes, size_t &size)
{
    ResourceBytes image;
    if (!FindProgramResource(resource_types::Icon, number, image))
        return false;
    bytes = image.data;
    size = image.size;
    return true;
}

} // namespace

// A group with a count of 0 succeeds with no entries, whereas IconFileOf refuses it.
bool ParseIconGroup(const uint8_t *bytes, size_t size,
                    std::vector<IconGroupEntry> &entries)
{
    ResourceReader reader(bytes, size);
    uint16_t reserved = reader.Word();
    uint16_t type = reader.Word();
    uint16_t count = reader.Word();
    if (reader.Failed() || reserved != 0 || type != IconType)
        return false;
    entries.clear();
    for (uint16_t i = 0; i < count; ++i) {
        IconGroupEntry entry;
        entry.width = reader.Byte();
        entry.height = reader.Byte();
        reader.Byte(); // colour count
        reader.Byte(); // reserved
        reader.Word(); // planes
        entry.bitCount = reader.Word();
        reader.Dword(); // bytes in the image
        entry.imageNumber = reader.Word();
        if (reader.Failed())
            return false;
        if (entry.width == 0)
            entry.width = 256;
        if (entry.height == 0)
            entry.height = 256;
        entries.push_back(entry);
    }
    return true;
}

bool IconFileOf(const uint8_t *group, size_t size,
                bool (*imageOf)(int number, const uint8_t *&bytes,
                                size_t &size),
                std::vector<uint8_t> &file)
{
    ResourceReader reader(group, size);
    uint16_t reserved = reader.Word();
    uint16_t type = reader.Word();
    uint16_t count = reader.Word();
    if (reader.Failed() || reserved != 0 || type != IconType || count == 0 ||
        reader.Left() < count * GroupEntrySize)
        return false;

    file.clear();
    PutWord(file, 0);
    PutWord(file, IconType);
    PutWord(file, count);
    std::vector<uint8_t> images;
    // The images follow the whole directory: with two entries they start at 6 + 2 * 16 = 38, so if
    // the first is 100 bytes long the second is at 138.
    size_t imagesStart = IconFileHeaderSize + count * FileEntrySize;
    for (uint16_t i = 0; i < count; ++i) {
        // Taken before the reader moves on, because the first 12 bytes of an entry are the same in
        // both layouts and are copied unchanged below.
        const uint8_t *entry = reader.Here();
        reader.Skip(8); // sizes, colour count, reserved, planes, bits
        uint32_t imageSize = reader.Dword();
        int number = reader.Word();
        const uint8_t *image = NULL;
        size_t foundSize = 0;
        // The size from the group is copied into the file's entry, so an image of another length
        // would make the directory disagree with the data.
        if (reader.Failed() || !imageOf(number, image, foundSize) ||
            foundSize != imageSize)
            return false;
        file.insert(file.end(), entry, entry + 12);
        PutDword(file, (uint32_t)(imagesStart + images.size()));
        images.insert(images.end(), image, image + foundSize);
    }
    file.insert(file.end(), images.begin(), images.end());
    return true;
}

bool ProgramIconFile(int groupNumber, std::vector<uint8_t> &file)
{
    ResourceBytes group;
    return FindProgramResource(resource_types::IconGroup, groupNumber,
                               group) &&
           IconFileOf(group.data, group.size, FindProgramImage, file);
}

bool ProgramIconPng(int groupNumber, ResourceBytes &png)
{
    static const uint8_t signature[8] = {0x89, 'P',  'N',  'G',
                                         '\r', '\n', 0x1A, '\n'};
    ResourceBytes group;
    std::vector<IconGroupEntry> entries;
    if (!FindProgramResource(resource_types::IconGroup, groupNumber, group) ||
        !ParseIconGroup(group.data, group.size, entries))
        return false;
    int largest = 0;
    for (const IconGroupEntry &entry : entries) {
        ResourceBytes image;
        // Strictly wider images replace the choice, so of equal widths the first PNG stays. The
        // length is tested before memcmp so that a short image is not read past its end.
        if (entry.width <= largest ||
            !FindProgramResource(resource_types::Icon, entry.imageNumber,
                                 image) ||
            image.size < sizeof signature ||
            memcmp(image.data, signature, sizeof signature) != 0)
            continue;
        largest = entry.width;
        png = image;
    }
    return largest > 0;
}
