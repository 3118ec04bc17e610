// A bounds-checked reader over little-endian resource bytes. Every read
// past the end fails and leaves the reader failed, so that a parser can
// read a whole record and check once at the end.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

class ResourceReader {
public:
    ResourceReader(const uint8_t *bytes, size_t size)
        : bytes_(bytes), size_(size), at_(0), failed_(false)
    {
    }

    uint16_t Word();
    uint32_t Dword();
    uint8_t Byte();
    // A zero-terminated UTF-16 text, turned into UTF-8.
    std::string Text();
    // A name or number field: 0xFFFF then a number, or a text. Gives the
    // number, or -1 with the text in name.
    int NameOrNumber(std::string &name);
    // The dialog form of that field, where a lone zero word means none
    // (given as 0 with an empty name).
    int DialogNameOrNumber(std::string &name);
    void Skip(size_t count);
    // Moves on to the next multiple of four from the start of the bytes.
    void AlignToDword();

    size_t Offset() const { return at_; }
    size_t Left() const { return failed_ ? 0 : size_ - at_; }
    const uint8_t *Here() const { return bytes_ + at_; }
    bool Failed() const { return failed_; }

private:
    bool Take(size_t count);

    const uint8_t *bytes_;
    size_t size_;
    size_t at_;
    bool failed_;
};
