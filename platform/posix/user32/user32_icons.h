// The program's icons, read from its compiled resources as Windows reads
// them: an icon group (RT_GROUP_ICON) lists its images, each image
// (RT_ICON) is a device-independent bitmap followed by its 1-bit mask.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

struct IconGroupEntry {
    int width, height; // in pixels; 0 in the group stands for 256
    int bitCount;
    int imageNumber; // the RT_ICON resource that holds the image
};

// An image turned into straight (not premultiplied) RGBA bytes, four to a
// pixel, rows from the top.
struct IconPixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

bool ParseIconGroup(const uint8_t *bytes, size_t size,
                    std::vector<IconGroupEntry> &entries);

// Decodes one RT_ICON image: 1, 4 and 8 bits with a palette, 24 and 32
// bits, uncompressed. The mask makes pixels transparent; a 32-bit image
// with any alpha keeps its own.
bool DecodeIconImage(const uint8_t *bytes, size_t size, IconPixels &pixels);

// The image of the program's icon group closest to size pixels wide.
bool LoadProgramIcon(int groupNumber, int size, IconPixels &pixels);
