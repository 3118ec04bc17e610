#include "cipher_format.h"

#if defined(__SSE2__)
#include <emmintrin.h>

// Four words at a time. Stores bypass the cache: each output byte is
// written once and not read again, so filling the cache with it would only
// cost a read of every output line before it is written.
namespace {

const SIZE_T VectorBytes = 16;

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

// Words before the output is 16-byte aligned, at most three.
inline SIZE_T WordsBeforeAligned(const BYTE *out, SIZE_T words)
{
    SIZE_T misaligned = (SIZE_T)((uintptr_t)out % VectorBytes);
    SIZE_T head = misaligned % 4 == 0 ? ((VectorBytes - misaligned) % VectorBytes) / 4
                                      : words; // never aligned: all scalar
    return head < words ? head : words;
}

} // namespace

void EncipherBody(const BYTE *plain, BYTE *ciphered, SIZE_T count, DWORD key)
{
    SIZE_T words = count / 4;
    SIZE_T i = 0;
    for (SIZE_T head = WordsBeforeAligned(ciphered, words); i < head; ++i)
        EncipherWord(plain + 4 * i, ciphered + 4 * i, key);
    const __m128i keys = _mm_set1_epi32((int)key);
    for (; i + 4 <= words; i += 4) {
        __m128i b = _mm_loadu_si128((const __m128i *)(plain + 4 * i));
        __m128i c = RotateWordsLeft4(_mm_xor_si128(SwapBytesOfWords(b), keys));
        _mm_stream_si128((__m128i *)(ciphered + 4 * i), c);
    }
    _mm_sfence();
    for (; i < words; ++i)
        EncipherWord(plain + 4 * i, ciphered + 4 * i, key);
    for (i = words * 4; i < count; ++i)
        ciphered[i] = plain[i];
}

void DecipherBody(const BYTE *ciphered, BYTE *plain, SIZE_T count, DWORD key)
{
    SIZE_T words = count / 4;
    SIZE_T i = 0;
    for (SIZE_T head = WordsBeforeAligned(plain, words); i < head; ++i)
        DecipherWord(ciphered + 4 * i, plain + 4 * i, key);
    const __m128i keys = _mm_set1_epi32((int)key);
    for (; i + 4 <= words; i += 4) {
        __m128i c = _mm_loadu_si128((const __m128i *)(ciphered + 4 * i));
        __m128i b = SwapBytesOfWords(_mm_xor_si128(RotateWordsRight4(c), keys));
        _mm_stream_si128((__m128i *)(plain + 4 * i), b);
    }
    _mm_sfence();
    for (; i < words; ++i)
        DecipherWord(ciphered + 4 * i, plain + 4 * i, key);
    for (i = words * 4; i < count; ++i)
        plain[i] = ciphered[i];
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
