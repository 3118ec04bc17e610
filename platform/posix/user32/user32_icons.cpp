#include "user32_icons.h"

#include "resource_reader.h"
#include "user32_resources.h"

namespace {

const uint16_t IconType = 1;
const uint32_t InfoHeaderSize = 40;
const uint32_t Uncompressed = 0;
// Far larger than any icon, small enough that no size computed below can
// overflow.
const int LargestSide = 1024;

size_t RowBytes(int width, int bitCount)
{
    return (((size_t)width * (size_t)bitCount + 31) / 32) * 4;
}

struct Palette {
    uint8_t colours[256][3]; // red, green, blue
};

} // namespace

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

bool DecodeIconImage(const uint8_t *bytes, size_t size, IconPixels &pixels)
{
    ResourceReader reader(bytes, size);
    uint32_t headerSize = reader.Dword();
    int32_t width = (int32_t)reader.Dword();
    // The height counts the image and its mask.
    int32_t doubleHeight = (int32_t)reader.Dword();
    reader.Word(); // planes
    int bitCount = reader.Word();
    uint32_t compression = reader.Dword();
    reader.Skip(12); // image size, resolution
    uint32_t coloursUsed = reader.Dword();
    if (reader.Failed() || headerSize < InfoHeaderSize ||
        headerSize > size || compression != Uncompressed || width <= 0 ||
        width > LargestSide || doubleHeight <= 0 ||
        doubleHeight > 2 * LargestSide || doubleHeight % 2 != 0)
        return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 &&
        bitCount != 32)
        return false;
    int height = doubleHeight / 2;

    Palette palette = {};
    size_t paletteSize = 0;
    if (bitCount <= 8) {
        paletteSize = coloursUsed != 0 ? coloursUsed : 1u << bitCount;
        if (paletteSize > (1u << bitCount))
            return false;
    }
    ResourceReader colours(bytes + headerSize, size - headerSize);
    for (size_t i = 0; i < paletteSize; ++i) {
        palette.colours[i][2] = colours.Byte();
        palette.colours[i][1] = colours.Byte();
        palette.colours[i][0] = colours.Byte();
        colours.Byte();
    }
    size_t imageRow = RowBytes(width, bitCount);
    size_t maskRow = RowBytes(width, 1);
    if (colours.Failed() ||
        colours.Left() < imageRow * height + maskRow * height)
        return false;
    const uint8_t *image = colours.Here();
    const uint8_t *mask = image + imageRow * height;

    pixels.width = width;
    pixels.height = height;
    pixels.rgba.assign((size_t)width * height * 4, 0);
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        // Rows are stored from the bottom up.
        const uint8_t *row = image + imageRow * (height - 1 - y);
        const uint8_t *maskBits = mask + maskRow * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            uint8_t *to = &pixels.rgba[((size_t)y * width + x) * 4];
            if (bitCount <= 8) {
                int perByte = 8 / bitCount;
                int shift = (perByte - 1 - x % perByte) * bitCount;
                unsigned index =
                    (row[x / perByte] >> shift) & ((1u << bitCount) - 1);
                if (index < paletteSize) {
                    to[0] = palette.colours[index][0];
                    to[1] = palette.colours[index][1];
                    to[2] = palette.colours[index][2];
                }
            } else {
                const uint8_t *from = row + (size_t)x * (bitCount / 8);
                to[0] = from[2];
                to[1] = from[1];
                to[2] = from[0];
                if (bitCount == 32) {
                    to[3] = from[3];
                    anyAlpha = anyAlpha || from[3] != 0;
                }
            }
            bool transparent = (maskBits[x / 8] >> (7 - x % 8)) & 1;
            if (bitCount != 32)
                to[3] = transparent ? 0 : 255;
        }
    }
    // A 32-bit image without any alpha relies on its mask alone.
    if (bitCount == 32 && !anyAlpha)
        for (int y = 0; y < height; ++y) {
            const uint8_t *maskBits = mask + maskRow * (height - 1 - y);
            for (int x = 0; x < width; ++x)
                pixels.rgba[((size_t)y * width + x) * 4 + 3] =
                    (maskBits[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;
        }
    return true;
}

bool LoadProgramIcon(int groupNumber, int size, IconPixels &pixels)
{
    ResourceBytes group;
    std::vector<IconGroupEntry> entries;
    if (!FindProgramResource(resource_types::IconGroup, groupNumber, group) ||
        !ParseIconGroup(group.data, group.size, entries) || entries.empty())
        return false;
    const IconGroupEntry *best = &entries[0];
    for (const IconGroupEntry &entry : entries) {
        int distance = entry.width > size ? entry.width - size
                                          : size - entry.width;
        int bestDistance = best->width > size ? best->width - size
                                              : size - best->width;
        if (distance < bestDistance ||
            (distance == bestDistance && entry.bitCount > best->bitCount))
            best = &entry;
    }
    ResourceBytes image;
    return FindProgramResource(resource_types::Icon, best->imageNumber,
                               image) &&
           DecodeIconImage(image.data, image.size, pixels);
}
