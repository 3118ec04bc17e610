/*
 * Measures how fast the body transforms run against memcpy and reduces the outcome to one number,
 * the lowest ratio of transform speed to copy speed. The benchmark functions register themselves
 * through BENCHMARK, share one pair of buffers and report bytes per second. RunTransformBenchmarks
 * runs them through CollectingReporter, which prints as usual while filing median speeds under
 * function names. It then looks the speeds up by those names, so a renamed benchmark must be
 * renamed there too.
 */
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "bench.h"
#include "cipher/cipher_format.h"

namespace {

const size_t BufferBytes = 64u << 20;

struct Buffers {
    std::vector<BYTE> from, to;
    Buffers() : from(BufferBytes), to(BufferBytes)
    {
        // The cast keeps the low 8 bits, so byte 2 is 262 - 256 = 6; as 131 is odd, the pattern
        // goes through all 256 values before it repeats.
        for (size_t i = 0; i < BufferBytes; ++i)
            from[i] = (BYTE)(i * 131);
        memset(to.data(), 1, BufferBytes); // every page present
    }
};

// Built on the first call and then reused. Benchmarks call this before their timed loop, so the
// filling is not part of a measurement.
Buffers &Shared()
{
    static Buffers buffers;
    return buffers;
}

void BM_Memcpy(benchmark::State &state)
{
    Buffers &b = Shared();
    for (auto _ : state) {
        memcpy(b.to.data(), b.from.data(), BufferBytes);
        // Makes the compiler treat the written bytes as read, so that it cannot drop the copy as
        // unused work.
        benchmark::ClobberMemory();
    }
    // The library turns this total into the bytes_per_second counter that ReportRuns looks for.
    state.SetBytesProcessed((int64_t)state.iterations() * BufferBytes);
}

void BM_Encipher(benchmark::State &state)
{
    Buffers &b = Shared();
    for (auto _ : state) {
        EncipherBody(b.from.data(), b.to.data(), BufferBytes, 0x0ABCDEF1u);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * BufferBytes);
}

// The input is the plain pattern, not the output of BM_Encipher: only speed is measured here, and
// the result is not checked.
void BM_Decipher(benchmark::State &state)
{
    Buffers &b = Shared();
    for (auto _ : state) {
        DecipherBody(b.from.data(), b.to.data(), BufferBytes, 0x0ABCDEF1u);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * BufferBytes);
}

// The body as CipherFile and DecipherFile meet it: the ciphered side sits
// past its header, 8 bytes further into its page than the plain side.
void BM_EncipherAtFileOffsets(benchmark::State &state)
{
    Buffers &b = Shared();
    for (auto _ : state) {
        // The count is shorter by the header so that the shifted side ends exactly at the end of
        // its buffer.
        EncipherBody(b.from.data(), b.to.data() + CipherHeaderSize,
                     BufferBytes - CipherHeaderSize, 0x0ABCDEF1u);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() *
                            (BufferBytes - CipherHeaderSize));
}

void BM_DecipherAtFileOffsets(benchmark::State &state)
{
    Buffers &b = Shared();
    for (auto _ : state) {
        DecipherBody(b.from.data() + CipherHeaderSize, b.to.data(),
                     BufferBytes - CipherHeaderSize, 0x0ABCDEF1u);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() *
                            (BufferBytes - CipherHeaderSize));
}

// The body as the cipher meets it with a write buffer: the input in turn,
// transformed piece by piece into one 256 KiB buffer that stays in the
// cache, the ciphered side 8 bytes on as in a file.
const size_t PieceBytes = 256u << 10;

// fromOffset may be at most CipherHeaderSize, since count leaves just that much room at the end of
// the source. Every piece lands on the same toOffset and overwrites the one before.
void IntoBuffer(benchmark::State &state, void (*routine)(const BYTE *, BYTE *,
                                                         SIZE_T, DWORD),
                size_t fromOffset, size_t toOffset)
{
    Buffers &b = Shared();
    const size_t count = BufferBytes - CipherHeaderSize;
    for (auto _ : state) {
        for (size_t done = 0; done < count; done += PieceBytes) {
            // With an 8-byte header, count is 67108856: 255 full pieces of 262144 bytes, then a
            // last one of 262136.
            size_t piece = std::min(PieceBytes, count - done);
            routine(b.from.data() + fromOffset + done, b.to.data() + toOffset,
                    piece, 0x0ABCDEF1u);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * count);
}

// Gives memcpy the signature of the body routines, the key ignored, so that the yardstick runs
// through the same loop and the same indirect call.
void Copy(const BYTE *from, BYTE *to, SIZE_T count, DWORD)
{
    memcpy(to, from, count);
}

void BM_MemcpyIntoBuffer(benchmark::State &state)
{
    IntoBuffer(state, Copy, 0, 0);
}

void BM_EncipherIntoBuffer(benchmark::State &state)
{
    IntoBuffer(state, EncipherBody, 0, CipherHeaderSize);
}

void BM_DecipherIntoBuffer(benchmark::State &state)
{
    IntoBuffer(state, DecipherBody, CipherHeaderSize, 0);
}

// The repetitions are what make the library compute a median; without them ReportRuns would find
// nothing to keep.
BENCHMARK(BM_Memcpy)->MinTime(1.0)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_Encipher)->MinTime(1.0)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_Decipher)->MinTime(1.0)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_EncipherAtFileOffsets)
    ->MinTime(1.0)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_DecipherAtFileOffsets)
    ->MinTime(1.0)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_MemcpyIntoBuffer)
    ->MinTime(1.0)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_EncipherIntoBuffer)
    ->MinTime(1.0)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_DecipherIntoBuffer)
    ->MinTime(1.0)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// Prints as usual and keeps each benchmark's median throughput.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> bytesPerSecond;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // Each benchmark arrives as several aggregates, such as mean and median; the others
            // are printed but not kept.
            if (run.aggregate_name != "median")
                continue;
            auto counter = run.counters.find("bytes_per_second");
            // function_name is the bare name, without the suffixes for minimum time and
            // repetitions that the full name carries.
            if (counter != run.counters.end())
                bytesPerSecond[run.run_name.function_name] = counter->second;
        }
    }
};

} // namespace

// Returns the lowest of the three ratios. The target is only printed; judging the result is left
// to the caller.
double RunTransformBenchmarks(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // Looking up a missing name inserts 0, so a benchmark left out by a filter counts as speed 0
    // and pulls its ratio to 0.
    std::map<std::string, double> &speed = reporter.bytesPerSecond;
    double copy = speed["BM_Memcpy"];
    double encipher = speed["BM_Encipher"];
    double decipher = speed["BM_Decipher"];
    double worst = std::min(encipher, decipher);
    // The slower direction decides: memcpy at 10 GB/s, encipher at 9.5 and decipher at 9.2 give
    // 0.92. The test avoids a division by zero when memcpy did not run.
    double ratio = copy > 0 ? worst / copy : 0;
    printf("\ntransform over 64 MiB: memcpy %.2f GB/s, encipher %.2f GB/s, "
           "decipher %.2f GB/s\n",
           copy / 1e9, encipher / 1e9, decipher / 1e9);
    printf("transform / memcpy: %.2f (target at least 0.90)\n", ratio);

    double fileEncipher = speed["BM_EncipherAtFileOffsets"];
    double fileDecipher = speed["BM_DecipherAtFileOffsets"];
    double fileWorst = std::min(fileEncipher, fileDecipher);
    // Uses the full-range memcpy again; these are rates, so the slightly smaller byte count does
    // not matter.
    double fileRatio = copy > 0 ? fileWorst / copy : 0;
    printf("at the file offsets (ciphered side 8 bytes on): encipher "
           "%.2f GB/s, decipher %.2f GB/s\n",
           fileEncipher / 1e9, fileDecipher / 1e9);
    printf("transform at the file offsets / memcpy: %.2f (target at least "
           "0.90)\n",
           fileRatio);

    // This case has its own memcpy figure, taken with the same small destination, so that both
    // sides of the ratio write to the same kind of target.
    double bufferCopy = speed["BM_MemcpyIntoBuffer"];
    double bufferWorst =
        std::min(speed["BM_EncipherIntoBuffer"], speed["BM_DecipherIntoBuffer"]);
    double bufferRatio = bufferCopy > 0 ? bufferWorst / bufferCopy : 0;
    printf("into a 256 KiB buffer: memcpy %.2f GB/s, encipher %.2f GB/s, "
           "decipher %.2f GB/s\n",
           bufferCopy / 1e9, speed["BM_EncipherIntoBuffer"] / 1e9,
           speed["BM_DecipherIntoBuffer"] / 1e9);
    printf("transform into a buffer / memcpy: %.2f (target at least 0.90)\n",
           bufferRatio);
    return std::min(std::min(ratio, fileRatio), bufferRatio);
}
