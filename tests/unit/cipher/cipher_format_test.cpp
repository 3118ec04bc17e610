#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "cipher/cipher_format.h"

namespace {

typedef std::vector<BYTE> Bytes;

Bytes Encipher(const Bytes &plain, DWORD key)
{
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
    for (size_t tail = 1; tail <= 3; ++tail) {
        Bytes plain(8 + tail, 0xA5);
        Bytes ciphered = Encipher(plain, 0xDEADBEEFu);
        for (size_t i = 8; i < plain.size(); ++i)
            EXPECT_EQ(ciphered[i], plain[i]) << "tail " << tail;
        EXPECT_NE(Bytes(ciphered.begin(), ciphered.begin() + 8),
                  Bytes(plain.begin(), plain.begin() + 8));
    }
}

TEST(CipherFormat, DecipheringUndoesEncipheringForEveryLength)
{
    const DWORD keys[] = {0, 1, 0x0800000u, 0xF0000000u, 0xFFFFFFFFu,
                          0x5B7A3C1Du};
    for (DWORD key : keys) {
        for (size_t length = 1; length <= 300; ++length) {
            Bytes plain(length);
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
    for (size_t offset = 0; offset < 16; offset += 4) {
        for (size_t length = 0; length <= MaxLength; ++length) {
            for (size_t i = 0; i + 4 <= length; i += 4)
                EncipherWord(&plain[i], &expected[i], key);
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

// Both ways of transforming a body, on one input at one placement of each
// side; the result is what lies in the output range afterwards.
struct BothPaths {
    Bytes words, vectors;
};

typedef void (*BodyRoutine)(const BYTE *, BYTE *, SIZE_T, DWORD);

BothPaths RunBothPaths(BodyRoutine routine, const BYTE *from, size_t outOffset,
                       size_t length, DWORD key)
{
    BothPaths result;
    std::vector<BYTE> out(length + 32);
    BYTE *aligned = out.data() + (16 - (uintptr_t)out.data() % 16) % 16;
    const DWORD paths[] = {BodyTransformWords, BodyTransformVectors};
    for (DWORD path : paths) {
        App.BodyTransform = path;
        routine(from, aligned + outOffset, length, key);
        (path == BodyTransformWords ? result.words : result.vectors)
            .assign(aligned + outOffset, aligned + outOffset + length);
    }
    App.BodyTransform = BodyTransformNotChosen;
    return result;
}

// The vector path takes words one by one until the output is aligned (an
// output off the word boundary is stored unaligned instead), then groups of
// four vectors, then single vectors, then words and the clear tail; past a
// length it stores around the cache. Every way into and out of each must give the
// bytes of the word path.
TEST(CipherFormat, VectorAndWordPathsGiveTheSameBytes)
{
    const DWORD key = 0x3C5A96E1u;
    const size_t Longest = 1u << 20; // where stores start to bypass the cache
    std::vector<BYTE> source(Longest + 64 + 16);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = (BYTE)(i * 7 + (i >> 8) * 29 + 3);
    BYTE *base = source.data() + (16 - (uintptr_t)source.data() % 16) % 16;

    std::vector<size_t> lengths;
    for (size_t length = 0; length <= 300; ++length)
        lengths.push_back(length);
    const size_t longer[] = {Longest - 4, Longest - 1, Longest, Longest + 3,
                             Longest + 60};
    lengths.insert(lengths.end(), longer, longer + 5);

    const BodyRoutine routines[] = {EncipherBody, DecipherBody};
    const size_t inOffsets[] = {0, 1, 3, 8};
    for (BodyRoutine routine : routines)
        for (size_t length : lengths)
            for (size_t inOffset : inOffsets)
                for (size_t outOffset = 0; outOffset < 16; ++outOffset) {
                    if (length > 300 && outOffset % 4 != 0)
                        continue; // past the cache, only the word-aligned runs differ
                    BothPaths got =
                        RunBothPaths(routine, base + inOffset, outOffset, length, key);
                    ASSERT_EQ(got.vectors, got.words)
                        << (routine == EncipherBody ? "encipher" : "decipher")
                        << " length " << length << " in at " << inOffset
                        << " out at " << outOffset;
                }
}

// On this processor the body takes the vector path unless told otherwise.
TEST(CipherFormat, ChoosesTheVectorPathWhereTheProcessorHasIt)
{
#if defined(__x86_64__) || defined(__i386__)
    App.BodyTransform = BodyTransformNotChosen;
    BYTE plain[64] = {0}, ciphered[64];
    EncipherBody(plain, ciphered, sizeof plain, 1);
    EXPECT_EQ(App.BodyTransform, (DWORD)BodyTransformVectors);
#else
    GTEST_SKIP() << "no vector path on this processor";
#endif
}

TEST(CipherFormat, WrongKeyGivesOtherBytesOfTheSameLength)
{
    Bytes plain(64, 0x42);
    Bytes wrong = Decipher(Encipher(plain, 100), 101);
    EXPECT_EQ(wrong.size(), plain.size());
    EXPECT_NE(wrong, plain);
}

TEST(CipherFormat, HeaderHoldsSignatureAndWrappedKey)
{
    BYTE header[8];
    WriteCipherHeader(header, 0x00ABCDEFu, 0x11111111u);
    EXPECT_EQ(Bytes(header, header + 8),
              (Bytes{0x58, 0x4F, 0x52, 0x00, 0xFE, 0xDC, 0xBA, 0x11}));
    EXPECT_EQ(ReadFileKey(header, 0x11111111u), 0x00ABCDEFu);
}

} // namespace
