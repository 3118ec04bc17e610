#include "cipher_format.h"

#include "app/app_state.h"

// The body is transformed either sixteen bytes at a time with SSE2 or one
// word at a time. The 64-bit program always has SSE2; the 32-bit one asks
// the processor once, at its first body, so that it still runs on one
// without it.
#if defined(__i386__) || defined(__x86_64__)
#define KESTRINE_VECTOR_TRANSFORM 1
#include <cpuid.h>
#include <emmintrin.h>
#endif

namespace {

struct Encipherment {
    static void Word(const BYTE *from, BYTE *to, DWORD key)
    {
        EncipherWord(from, to, key);
    }
};

struct Decipherment {
    static void Word(const BYTE *from, BYTE *to, DWORD key)
    {
        DecipherWord(from, to, key);
    }
};

template <typename Transform>
void TransformWords(const BYTE *from, BYTE *to, SIZE_T count, DWORD key)
{
    SIZE_T words = count / 4;
    for (SIZE_T i = 0; i < words; ++i)
        Transform::Word(from + 4 * i, to + 4 * i, key);
    for (SIZE_T i = words * 4; i < count; ++i)
        to[i] = from[i];
}

#if defined(KESTRINE_VECTOR_TRANSFORM)

// The 32-bit program is otherwise built for the plain i686, so the vector
// code alone is compiled for SSE2, and it is only reached once cpuid has
// said the processor has it. (clang builds only the x86-64 program, where
// SSE2 is always there, and has no push_options.)
#if !defined(__clang__)
#pragma GCC push_options
#pragma GCC target("sse2")
#endif

const SIZE_T VectorBytes = 16;
const SIZE_T GroupWords = 4 * VectorBytes / 4; // four vectors, one cache line

// The input is asked for this far ahead of the loads: the processor's own
// prefetching alone leaves the loop waiting on memory, well short of
// memcpy's speed (the transform bench shows it).
const SIZE_T PrefetchBytes = 2048;

// A range this long is written past the cache: each output byte is written
// once and not read again, so caching it would only cost a read of every
// output line before it is written. A shorter one is a buffer that is read
// again at once (by the write that follows, of a MiB at most), so it stays
// in the cache.
const SIZE_T StreamingBytes = 2u << 20;

// Each word's bytes reversed and then rotated left by 4 is the same as its
// two 16-bit halves byte-swapped and then rotated left by 20; the second
// form takes fewer steps. The XOR with the key moves past the rotation as a
// XOR with the rotated key, so the keys vector is prepared once per body.
inline __m128i SwapBytesOfHalves(__m128i x)
{
    return _mm_or_si128(_mm_slli_epi16(x, 8), _mm_srli_epi16(x, 8));
}

template <int Left> inline __m128i RotateWordsLeft(__m128i x)
{
    return _mm_or_si128(_mm_slli_epi32(x, Left), _mm_srli_epi32(x, 32 - Left));
}

struct VectorEncipherment : Encipherment {
    // The key as it stands after the rotation.
    static DWORD VectorKey(DWORD key)
    {
        return RotateLeft4(key);
    }
    static __m128i Vector(__m128i plain, __m128i keys)
    {
        return _mm_xor_si128(RotateWordsLeft<20>(SwapBytesOfHalves(plain)), keys);
    }
};

struct VectorDecipherment : Decipherment {
    // The key as it stands after the byte reversal.
    static DWORD VectorKey(DWORD key)
    {
        return __builtin_bswap32(key);
    }
    static __m128i Vector(__m128i ciphered, __m128i keys)
    {
        return _mm_xor_si128(SwapBytesOfHalves(RotateWordsLeft<12>(ciphered)), keys);
    }
};

struct StreamingStore {
    static const bool Aligned = true;
    static void Put(BYTE *to, __m128i value)
    {
        _mm_stream_si128((__m128i *)to, value);
    }
};

struct CachedStore {
    static const bool Aligned = true;
    static void Put(BYTE *to, __m128i value)
    {
        _mm_store_si128((__m128i *)to, value);
    }
};

// For an output that does not even start on a word.
struct UnalignedStore {
    static const bool Aligned = false;
    static void Put(BYTE *to, __m128i value)
    {
        _mm_storeu_si128((__m128i *)to, value);
    }
};

inline __m128i Load(const BYTE *from)
{
    return _mm_loadu_si128((const __m128i *)from);
}

// Words to do one by one before a word-aligned output is 16-byte aligned.
inline SIZE_T WordsBeforeAligned(const BYTE *out, SIZE_T words)
{
    SIZE_T misaligned = (SIZE_T)((uintptr_t)out % VectorBytes);
    SIZE_T head = ((VectorBytes - misaligned) % VectorBytes) / 4;
    return head < words ? head : words;
}

template <typename Transform, typename Store>
void TransformVectors(const BYTE *from, BYTE *to, SIZE_T count, DWORD key)
{
    SIZE_T words = count / 4;
    SIZE_T i = 0;
    if (Store::Aligned)
        for (SIZE_T head = WordsBeforeAligned(to, words); i < head; ++i)
            Transform::Word(from + 4 * i, to + 4 * i, key);

    // Four vectors are in flight, few enough to stay in the eight registers
    // of the 32-bit processor, and each is loaded before the store of the
    // one 64 bytes behind it. A ciphered file's body starts 8 bytes into its
    // page while the plain file starts at 0, so a load that came right after
    // the store to the same offset of a page would wait for that store.
    const __m128i keys = _mm_set1_epi32((int)Transform::VectorKey(key));
    if (i + 2 * GroupWords <= words) {
        const BYTE *in = from + 4 * i;
        __m128i a = Load(in), b = Load(in + 16), c = Load(in + 32),
                d = Load(in + 48);
        for (; i + 2 * GroupWords <= words; i += GroupWords) {
            in = from + 4 * i;
            BYTE *out = to + 4 * i;
            _mm_prefetch((const char *)in + PrefetchBytes, _MM_HINT_T0);
            __m128i done = Transform::Vector(a, keys);
            a = Load(in + 64);
            Store::Put(out, done);
            done = Transform::Vector(b, keys);
            b = Load(in + 80);
            Store::Put(out + 16, done);
            done = Transform::Vector(c, keys);
            c = Load(in + 96);
            Store::Put(out + 32, done);
            done = Transform::Vector(d, keys);
            d = Load(in + 112);
            Store::Put(out + 48, done);
        }
        BYTE *out = to + 4 * i;
        Store::Put(out, Transform::Vector(a, keys));
        Store::Put(out + 16, Transform::Vector(b, keys));
        Store::Put(out + 32, Transform::Vector(c, keys));
        Store::Put(out + 48, Transform::Vector(d, keys));
        i += GroupWords;
    }
    for (; i + 4 <= words; i += 4)
        Store::Put(to + 4 * i, Transform::Vector(Load(from + 4 * i), keys));
    _mm_sfence();

    for (; i < words; ++i)
        Transform::Word(from + 4 * i, to + 4 * i, key);
    for (i = words * 4; i < count; ++i)
        to[i] = from[i];
}

// Windows calls a window procedure with the stack aligned to 4 bytes only,
// and the blocks spill to the stack as 16-byte vectors.
#if defined(__i386__)
#define KESTRINE_ALIGN_STACK __attribute__((force_align_arg_pointer))
#else
#define KESTRINE_ALIGN_STACK
#endif

template <typename Transform>
KESTRINE_ALIGN_STACK void TransformBodyWithVectors(const BYTE *from, BYTE *to,
                                                   SIZE_T count, DWORD key)
{
    if ((uintptr_t)to % 4 != 0)
        TransformVectors<Transform, UnalignedStore>(from, to, count, key);
    else if (count >= StreamingBytes)
        TransformVectors<Transform, StreamingStore>(from, to, count, key);
    else
        TransformVectors<Transform, CachedStore>(from, to, count, key);
}

#if !defined(__clang__)
#pragma GCC pop_options
#endif

bool ProcessorHasSse2()
{
#if defined(__SSE2__)
    return true;
#else
    // __get_cpuid also checks that the processor has cpuid at all.
    unsigned eax, ebx, ecx, edx;
    return __get_cpuid(1, &eax, &ebx, &ecx, &edx) && (edx & bit_SSE2) != 0;
#endif
}

// Decided at the first body and kept for the process.
bool VectorsChosen()
{
    if (App.BodyTransform == BodyTransformNotChosen)
        App.BodyTransform =
            ProcessorHasSse2() ? BodyTransformVectors : BodyTransformWords;
    return App.BodyTransform == BodyTransformVectors;
}

#endif

} // namespace

void EncipherBody(const BYTE *plain, BYTE *ciphered, SIZE_T count, DWORD key)
{
#if defined(KESTRINE_VECTOR_TRANSFORM)
    if (VectorsChosen()) {
        TransformBodyWithVectors<VectorEncipherment>(plain, ciphered, count, key);
        return;
    }
#endif
    TransformWords<Encipherment>(plain, ciphered, count, key);
}

void DecipherBody(const BYTE *ciphered, BYTE *plain, SIZE_T count, DWORD key)
{
#if defined(KESTRINE_VECTOR_TRANSFORM)
    if (VectorsChosen()) {
        TransformBodyWithVectors<VectorDecipherment>(ciphered, plain, count, key);
        return;
    }
#endif
    TransformWords<Decipherment>(ciphered, plain, count, key);
}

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
