#include "cipher_format.h"

#if defined(__SSE2__)
#include <emmintrin.h>

// Sixteen bytes at a time. Stores bypass the cache: each output byte is
// written once and not read again, so filling the cache with it would only
// cost a read of every output line before it is written.
namespace {

const SIZE_T VectorBytes = 16;
const SIZE_T VectorsPerBlock = 8;
const SIZE_T BlockWords = VectorsPerBlock * VectorBytes / 4;

inline __m128i SwapBytesOfWords(__m128i x)
{
    x = _mm_or_si128(_mm_slli_epi16(x, 8), _mm_srli_epi16(x, 8));
    x = _mm_shufflelo_epi16(x, _MM_SHUFFLE(2, 3, 0, 1));
    return _mm_shufflehi_epi16(x, _MM_SHUFFLE(2, 3, 0, 1));
}

inline __m128i RotateWordsLeft4(__m128i x)
{
    return _mm_or_si128(_mm_slli_epi32(x, 4), _mm_srli_epi32(x, 28));
}

inline __m128i RotateWordsRight4(__m128i x)
{
    return _mm_or_si128(_mm_srli_epi32(x, 4), _mm_slli_epi32(x, 28));
}

struct Encipherment {
    static __m128i Vector(__m128i plain, __m128i keys)
    {
        return RotateWordsLeft4(_mm_xor_si128(SwapBytesOfWords(plain), keys));
    }
    static void Word(const BYTE *from, BYTE *to, DWORD key)
    {
        EncipherWord(from, to, key);
    }
};

struct Decipherment {
    static __m128i Vector(__m128i ciphered, __m128i keys)
    {
        return SwapBytesOfWords(_mm_xor_si128(RotateWordsRight4(ciphered), keys));
    }
    static void Word(const BYTE *from, BYTE *to, DWORD key)
    {
        DecipherWord(from, to, key);
    }
};

// Words to do one by one before the output is 16-byte aligned.
inline SIZE_T WordsBeforeAligned(const BYTE *out, SIZE_T words)
{
    SIZE_T misaligned = (SIZE_T)((uintptr_t)out % VectorBytes);
    // An output that is not even word-aligned is done one word at a time.
    SIZE_T head = misaligned % 4 == 0
                      ? ((VectorBytes - misaligned) % VectorBytes) / 4
                      : words;
    return head < words ? head : words;
}

struct Block {
    __m128i vectors[VectorsPerBlock];

    void Load(const BYTE *from)
    {
        for (SIZE_T j = 0; j < VectorsPerBlock; ++j)
            vectors[j] = _mm_loadu_si128((const __m128i *)(from + VectorBytes * j));
    }

    template <typename Transform> void Store(BYTE *to, __m128i keys) const
    {
        for (SIZE_T j = 0; j < VectorsPerBlock; ++j)
            _mm_stream_si128((__m128i *)(to + VectorBytes * j),
                             Transform::Vector(vectors[j], keys));
    }
};

template <typename Transform>
void TransformBody(const BYTE *from, BYTE *to, SIZE_T count, DWORD key)
{
    SIZE_T words = count / 4;
    SIZE_T i = 0;
    for (SIZE_T head = WordsBeforeAligned(to, words); i < head; ++i)
        Transform::Word(from + 4 * i, to + 4 * i, key);

    // Each block is loaded before the one ahead of it is stored. A ciphered
    // file's body starts 8 bytes into its page while the plain file starts at
    // 0, so a load that came right after the store to the same offset of a
    // page would wait for that store to finish first.
    const __m128i keys = _mm_set1_epi32((int)key);
    if (i + BlockWords <= words) {
        Block current;
        current.Load(from + 4 * i);
        for (; i + 2 * BlockWords <= words; i += BlockWords) {
            Block next;
            next.Load(from + 4 * (i + BlockWords));
            current.Store<Transform>(to + 4 * i, keys);
            current = next;
        }
        current.Store<Transform>(to + 4 * i, keys);
        i += BlockWords;
    }
    for (; i + 4 <= words; i += 4) {
        __m128i vector = _mm_loadu_si128((const __m128i *)(from + 4 * i));
        _mm_stream_si128((__m128i *)(to + 4 * i), Transform::Vector(vector, keys));
    }
    _mm_sfence();

    for (; i < words; ++i)
        Transform::Word(from + 4 * i, to + 4 * i, key);
    for (i = words * 4; i < count; ++i)
        to[i] = from[i];
}

} // namespace

void EncipherBody(const BYTE *plain, BYTE *ciphered, SIZE_T count, DWORD key)
{
    TransformBody<Encipherment>(plain, ciphered, count, key);
}

void DecipherBody(const BYTE *ciphered, BYTE *plain, SIZE_T count, DWORD key)
{
    TransformBody<Decipherment>(ciphered, plain, count, key);
}

#else

void EncipherBody(const BYTE *plain, BYTE *ciphered, SIZE_T count, DWORD key)
{
    SIZE_T words = count / 4;
    for (SIZE_T i = 0; i < words; ++i)
        EncipherWord(plain + 4 * i, ciphered + 4 * i, key);
    for (SIZE_T i = words * 4; i < count; ++i)
        ciphered[i] = plain[i];
}

void DecipherBody(const BYTE *ciphered, BYTE *plain, SIZE_T count, DWORD key)
{
    SIZE_T words = count / 4;
    for (SIZE_T i = 0; i < words; ++i)
        DecipherWord(ciphered + 4 * i, plain + 4 * i, key);
    for (SIZE_T i = words * 4; i < count; ++i)
        plain[i] = ciphered[i];
}

#endif

void WriteCipherHeader(BYTE *header, DWORD fileKey, DWORD maskedOwnerKey)
{
    DWORD wrapped = fileKey ^ maskedOwnerKey;
    for (int i = 0; i < 4; ++i)
        header[i] = CipherSignature[i];
    header[4] = (BYTE)wrapped;
    header[5] = (BYTE)(wrapped >> 8);
    header[6] = (BYTE)(wrapped >> 16);
    header[7] = (BYTE)(wrapped >> 24);
}

DWORD ReadFileKey(const BYTE *header, DWORD maskedOwnerKey)
{
    DWORD wrapped = (DWORD)header[4] | ((DWORD)header[5] << 8) |
                    ((DWORD)header[6] << 16) | ((DWORD)header[7] << 24);
    return wrapped ^ maskedOwnerKey;
}
