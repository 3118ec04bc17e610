/*
 * Pins the cipher's byte format with worked values, then checks the bulk routines against the
 * single-word one and against each other. A word is read big-endian, XORed with the key, rotated
 * left by 4 bits and stored little-endian; one to three bytes left over are copied as they are.
 * Encipher and Decipher wrap the body routines for whole vectors, and the header is tested apart
 * from the body.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cipher/cipher_format.h"

namespace {

typedef std::vector<BYTE> Bytes;

Bytes Encipher(const Bytes &plain, DWORD key)
{
    // The body keeps its length, so the output is sized from the input.
    Bytes out(plain.size());
    EncipherBody(plain.data(), out.data(), plain.size(), key);
    return out;
}

Bytes Decipher(const Bytes &ciphered, DWORD key)
{
    Bytes out(ciphered.size());
    DecipherBody(ciphered.data(), out.data(), ciphered.size(), key);
    return out;
}

TEST(CipherFormat, ReordersAndRotatesAWord)
{
    // With key 0 only the reordering shows: 0x61626364 rotated left by 4 is 0x16263646, whose
    // lowest byte, 0x46, is stored first.
    EXPECT_EQ(Encipher({0x61, 0x62, 0x63, 0x64}, 0),
              (Bytes{0x46, 0x36, 0x26, 0x16}));
}

TEST(CipherFormat, XorsTheKeyIntoTheBigEndianWord)
{
    // B = 0x00000000 ^ K, then rotated left by 4 and stored little-endian.
    EXPECT_EQ(Encipher({0, 0, 0, 0}, 0x12345678u),
              (Bytes{0x81, 0x67, 0x45, 0x23}));
}

TEST(CipherFormat, LeavesTheLastBytesOfAnUnevenLengthInTheClear)
{
    // Eight bytes are two whole words, so the tail starts at index 8.
    for (size_t tail = 1; tail <= 3; ++tail) {
        Bytes plain(8 + tail, 0xA5);
        Bytes ciphered = Encipher(plain, 0xDEADBEEFu);
        for (size_t i = 8; i < plain.size(); ++i)
            EXPECT_EQ(ciphered[i], plain[i]) << "tail " << tail;
        // Without this, a routine that merely copied its input would pass.
        EXPECT_NE(Bytes(ciphered.begin(), ciphered.begin() + 8),
                  Bytes(plain.begin(), plain.begin() + 8));
    }
}

TEST(CipherFormat, DecipheringUndoesEncipheringForEveryLength)
{
    // 0xF0000000 sets just the top four bits, which the rotation carries round to the bottom.
    const DWORD keys[] = {0, 1, 0x0800000u, 0xF0000000u, 0xFFFFFFFFu,
                          0x5B7A3C1Du};
    for (DWORD key : keys) {
        for (size_t length = 1; length <= 300; ++length) {
            Bytes plain(length);
            // 31 is odd, so any 256 bytes in a row all differ and a misplaced byte shows.
            for (size_t i = 0; i < length; ++i)
                plain[i] = (BYTE)(i * 31 + length);
            ASSERT_EQ(Decipher(Encipher(plain, key), key), plain)
                << "length " << length << " key " << key;
        }
    }
}

// The body is transformed in wide steps where the output allows it; every
// placement of the output must give the same bytes as word after word.
TEST(CipherFormat, BodyMatchesWordByWordAtEveryPlacement)
{
    const DWORD key = 0x9ABCDEF0u;
    const size_t MaxLength = 400;
    BYTE plain[MaxLength], expected[MaxLength];
    for (size_t i = 0; i < MaxLength; ++i)
        plain[i] = (BYTE)(i * 13 + 5);
    // In a 16-byte aligned buffer these offsets, 0, 4, 8 and 12, are all the word-aligned
    // placements.
    for (size_t offset = 0; offset < 16; offset += 4) {
        for (size_t length = 0; length <= MaxLength; ++length) {
            for (size_t i = 0; i + 4 <= length; i += 4)
                EncipherWord(&plain[i], &expected[i], key);
            // For length 10 the loop above does the words at 0 and 4, and this one copies bytes 8
            // and 9.
            for (size_t i = length / 4 * 4; i < length; ++i)
                expected[i] = plain[i];

            alignas(16) BYTE ciphered[16 + MaxLength];
            alignas(16) BYTE back[16 + MaxLength];
            EncipherBody(plain, ciphered + offset, length, key);
            ASSERT_EQ(Bytes(ciphered + offset, ciphered + offset + length),
                      Bytes(expected, expected + length))
                << "offset " << offset << " length " << length;
            DecipherBody(ciphered + offset, back + offset, length, key);
            ASSERT_EQ(Bytes(back + offset, back + offset + length),
                      Bytes(plain, plain + length))
                << "offset " << offset << " length " << length;
        }
    }
}

TEST(CipherFormat, WrongKeyGivesOtherBytesOfTheSameLength)
{
    Bytes plain(64, 0x42);
    // A wrong key is not reported. 100 and 101 differ in the lowest bit, so the last byte of each
    // word comes back as 0x43 instead of 0x42.
    Bytes wrong = Decipher(Encipher(plain, 100), 101);
    EXPECT_EQ(wrong.size(), plain.size());
    EXPECT_NE(wrong, plain);
}

TEST(CipherFormat, HeaderHoldsSignatureAndWrappedKey)
{
    BYTE header[8];
    WriteCipherHeader(header, 0x00ABCDEFu, 0x11111111u);
    // The signature is "XOR" and a zero byte. The key is XORed with the second value, 0x00ABCDEF ^
    // 0x11111111 = 0x11BADCFE, and stored little-endian; reading XORs it again.
    EXPECT_EQ(Bytes(header, header + 8),
              (Bytes{0x58, 0x4F, 0x52, 0x00, 0xFE, 0xDC, 0xBA, 0x11}));
    EXPECT_EQ(ReadFileKey(header, 0x11111111u), 0x00ABCDEFu);
}

} // namespace
