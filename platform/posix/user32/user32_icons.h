// The program's icons, read from its compiled resources as Windows reads
// them: an icon group (RT_GROUP_ICON) lists its images, each image
// (RT_ICON) is a device-independent bitmap followed by its mask. For a
// display, the group and its images are put back together as the .ico
// file they were compiled from, which an image library then reads.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "user32_resources.h"

struct IconGroupEntry {
    int width, height; // in pixels; 0 in the group stands for 256
    int bitCount;
    int imageNumber; // the RT_ICON resource that holds the image
};

bool ParseIconGroup(const uint8_t *bytes, size_t size,
                    std::vector<IconGroupEntry> &entries);

// The .ico file of an icon group whose images imageOf finds by number:
// the group's header, each entry with the offset of its image in place of
// the image's number, then the images. False when the group cannot be
// read or an image is missing or not of the size the group says.
bool IconFileOf(const uint8_t *group, size_t size,
                bool (*imageOf)(int number, const uint8_t *&bytes,
                                size_t &size),
                std::vector<uint8_t> &file);

// The .ico file of the program's icon group of that number.
bool ProgramIconFile(int groupNumber, std::vector<uint8_t> &file);

// The largest image of that icon group that is stored as a PNG file (as
// Windows stores 256-pixel images), which an ICO reader may pass over or
// misread. False when the group has none.
bool ProgramIconPng(int groupNumber, ResourceBytes &png);
