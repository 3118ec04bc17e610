/*
 * Decodes numbers, texts and name-or-number fields from a range of bytes, one after another. Take
 * alone checks the bounds and moves the position forward; Byte, Word and Skip call it, and the
 * larger reads are built from those. Once it has failed, numbers come back as 0 and texts end, so
 * a result means something only while Failed is false.
 */
#include "user32_resource_reader.h"

namespace {

void AppendUtf8(std::string &out, uint32_t code)
{
    if (code < 0x80) {
        out += (char)code;
    } else if (code < 0x800) {
        out += (char)(0xC0 | (code >> 6));
        out += (char)(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += (char)(0xE0 | (code >> 12));
        out += (char)(0x80 | ((code >> 6) & 0x3F));
        out += (char)(0x80 | (code & 0x3F));
    } else {
        out += (char)(0xF0 | (code >> 18));
        out += (char)(0x80 | ((code >> 12) & 0x3F));
        out += (char)(0x80 | ((code >> 6) & 0x3F));
        out += (char)(0x80 | (code & 0x3F));
    }
}

const uint32_t ReplacementCharacter = 0xFFFD;

} // namespace

bool ResourceReader::Take(size_t count)
{
    // The position never passes size_, so this subtraction cannot wrap, as at_ + count could. A
    // failed read leaves the position where it was.
    if (failed_ || count > size_ - at_) {
        failed_ = true;
        return false;
    }
    at_ += count;
    return true;
}

uint8_t ResourceReader::Byte()
{
    return Take(1) ? bytes_[at_ - 1] : 0;
}

uint16_t ResourceReader::Word()
{
    if (!Take(2))
        return 0;
    return (uint16_t)(bytes_[at_ - 2] | bytes_[at_ - 1] << 8);
}

uint32_t ResourceReader::Dword()
{
    // Two statements fix the order of the reads: bytes 78 56 34 12 give 0x5678, then 0x1234, so
    // 0x12345678.
    uint32_t low = Word();
    uint32_t high = Word();
    return low | high << 16;
}

void ResourceReader::Skip(size_t count)
{
    Take(count);
}

void ResourceReader::AlignToDword()
{
    // At offset 6 this gives 2; the outer remainder turns 4 into 0 at an aligned offset.
    size_t padding = (4 - at_ % 4) % 4;
    // Padding at the very end of the bytes may be left out.
    if (padding > size_ - at_)
        padding = size_ - at_;
    Take(padding);
}

std::string ResourceReader::Text()
{
    std::string text;
    for (;;) {
        uint32_t unit = Word();
        if (failed_ || unit == 0)
            return text;
        if (unit >= 0xD800 && unit < 0xDC00) {
            size_t before = at_;
            uint32_t low = Word();
            if (!failed_ && low >= 0xDC00 && low < 0xE000) {
                // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                AppendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) +
                                     (low - 0xDC00));
                continue;
            }
            if (failed_)
                return text;
            at_ = before; // a lone high half; its follower is read again
            AppendUtf8(text, ReplacementCharacter);
        } else if (unit >= 0xDC00 && unit < 0xE000) {
            AppendUtf8(text, ReplacementCharacter);
        } else {
            AppendUtf8(text, unit);
        }
    }
}

int ResourceReader::NameOrNumber(std::string &name)
{
    name.clear();
    // Left is 0 after a failure, so this look ahead never reads past the end.
    if (Left() >= 2 && bytes_[at_] == 0xFF && bytes_[at_ + 1] == 0xFF) {
        Word();
        return Word();
    }
    name = Text();
    return -1;
}

int ResourceReader::DialogNameOrNumber(std::string &name)
{
    name.clear();
    if (Left() >= 2 && bytes_[at_] == 0 && bytes_[at_ + 1] == 0) {
        Word();
        return 0;
    }
    return NameOrNumber(name);
}
