// The ".xor" header and body path.
//
// Each input is used three times. As a ciphered file: DecipherFile through
// the real file operations must either refuse it (no body after its header)
// or give back exactly its body deciphered word by word, with one box saying
// so and nothing else left in the folder; ciphering that output again with
// the same file key must give the input back. As a plain file: CipherFile
// and then DecipherFile must give it back. As a body: the first bytes
// choose a key and where the ranges start in memory, the rest is enciphered
// and deciphered back through EncipherBody and DecipherBody, which must
// agree with the one-word transform and touch nothing outside their ranges.
#include <string.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/texts.h"
#include "cipher/cipher_format.h"
#include "cipher/file_cipher.h"
#include "keys/key_mask.h"
#include "fuzz/support/fuzz_support.h"
#include "tests/support/headless.h"

namespace {

const HWND Owner = (HWND)0x1234;
const DWORD OwnerKey = 0x02C0FFEEu;
const BYTE Guard = 0xA5;

// The one box shown says text, followed for a failure of the system by its
// reason on a line of its own.
bool OnlyBoxIs(const char *text)
{
    const auto &boxes = headless::MessageBoxes();
    if (boxes.size() != 1 || boxes[0].owner != Owner)
        return false;
    const std::string &told = boxes[0].text;
    return told == text || told.rfind(std::string(text) + "\r\n", 0) == 0;
}

// How an operation ended: with its result, the one box it showed, and the
// names it left in the work folder.
void RequireOutcome(int result, int expectedResult, const char *box,
                    const std::vector<std::string> &names, const char *what)
{
    Require(result == expectedResult, what);
    Require(OnlyBoxIs(box), "the user was not told the outcome once");
    Require(WorkFolderNames() == names,
            "the folder holds other files than the input and its output");
}

// The deciphered body by the one-word transform alone.
std::string DecipheredWordByWord(const std::string &ciphered, DWORD fileKey)
{
    std::string plain = ciphered;
    size_t words = plain.size() / 4;
    for (size_t i = 0; i < words; ++i)
        DecipherWord((const BYTE *)ciphered.data() + 4 * i,
                     (BYTE *)&plain[4 * i], fileKey);
    return plain;
}

// A fresh program in an empty folder, with the owner key set.
void StartFresh()
{
    EmptyWorkFolder();
    ResetAppState();
    headless::Reset();
    App.MaskedOwnerKey = OwnerKey ^ KeyMask;
}

void DecipherAsFile(const std::string &bytes)
{
    StartFresh();
    Require(WriteWholeFile("in.xor", bytes), "cannot write the input");

    bool signed_ = bytes.size() >= 4 && memcmp(bytes.data(), "XOR", 4) == 0;
    std::string in = WorkPath("in.xor"), out = WorkPath("out");
    Require(CheckSignature(in.c_str()) == (signed_ ? 1u : 0u),
            "the signature check disagrees with the first four bytes");

    int result = DecipherFile(in.c_str(), out.c_str(), Owner);
    // A file of no more than its header has no body to map.
    if (bytes.size() <= CipherHeaderSize) {
        RequireOutcome(result, 1, TextNotMapped, {"in.xor"},
                       "a file with no body was deciphered");
        return;
    }
    RequireOutcome(result, 0, TextDeciphered, {"in.xor", "out"},
                   "a file with a header and a body was not deciphered");

    DWORD fileKey = ReadFileKey((const BYTE *)bytes.data(), OwnerKey ^ KeyMask);
    Require(App.FileKey == fileKey, "the file key is not the header's");
    std::string plain;
    Require(ReadWholeFile("out", &plain), "cannot read the output");
    Require(plain == DecipheredWordByWord(bytes.substr(CipherHeaderSize),
                                          fileKey),
            "the output is not the body deciphered word by word");

    std::string again(CipherHeaderSize + plain.size(), '\0');
    BYTE *header = (BYTE *)&again[0];
    WriteCipherHeader(header, fileKey, OwnerKey ^ KeyMask);
    EncipherBody((const BYTE *)plain.data(), header + CipherHeaderSize,
                 plain.size(), fileKey);
    Require(again.substr(0, 4) == std::string("XOR", 4) &&
                again.substr(4) == bytes.substr(4),
            "ciphering the output again does not give the input back");
}

void CipherAndBack(const std::string &plain)
{
    StartFresh();
    Require(WriteWholeFile("plain", plain), "cannot write the input");

    std::string in = WorkPath("plain"), out = WorkPath("plain.xor");
    int result = CipherFile(in.c_str(), out.c_str(), Owner);
    // An empty file cannot be mapped.
    if (plain.empty()) {
        RequireOutcome(result, 1, TextNotMapped, {"plain"},
                       "an empty file was ciphered");
        return;
    }
    RequireOutcome(result, 0, TextCiphered, {"plain", "plain.xor"},
                   "a file was not ciphered");

    std::string ciphered;
    Require(ReadWholeFile("plain.xor", &ciphered), "cannot read the output");
    Require(ciphered.size() == plain.size() + CipherHeaderSize &&
                ciphered.compare(0, 4, "XOR", 4) == 0 &&
                ReadFileKey((const BYTE *)ciphered.data(),
                            OwnerKey ^ KeyMask) == App.FileKey,
            "the ciphered file does not start with its header");

    headless::ClearMessageBoxes();
    RequireOutcome(DecipherFile(out.c_str(), WorkPath("back").c_str(), Owner),
                   0, TextDeciphered, {"back", "plain", "plain.xor"},
                   "a file just ciphered was not deciphered");
    std::string back;
    Require(ReadWholeFile("back", &back) && back == plain,
            "deciphering does not give the plain file back");
}

// A range that starts at the given offset from a 16-byte boundary, between
// guard bytes, so that the vector paths and the word-by-word ends are tried
// at every alignment and a write outside the range is seen.
struct GuardedRange {
    std::vector<BYTE> bytes;
    size_t start;
    size_t count;

    GuardedRange(size_t offset, size_t count_)
        : bytes(32 + 16 + count_, Guard), count(count_)
    {
        uintptr_t base = (uintptr_t)bytes.data();
        start = 16 + (size_t)((offset - base % 16 + 16) % 16);
    }
    BYTE *Data() { return bytes.data() + start; }
    bool GuardsIntact() const
    {
        for (size_t i = 0; i < bytes.size(); ++i)
            if ((i < start || i >= start + count) && bytes[i] != Guard)
                return false;
        return true;
    }
};

void RoundTripBody(const uint8_t *data, size_t size)
{
    if (size < 6)
        return;
    DWORD key = (DWORD)data[0] | ((DWORD)data[1] << 8) |
                ((DWORD)data[2] << 16) | ((DWORD)data[3] << 24);
    size_t plainOffset = data[4] % 16, cipheredOffset = data[5] % 16;
    const BYTE *plain = data + 6;
    size_t count = size - 6;

    GuardedRange ciphered(cipheredOffset, count);
    EncipherBody(plain, ciphered.Data(), count, key);
    Require(ciphered.GuardsIntact(), "EncipherBody wrote outside its range");
    size_t words = count / 4;
    for (size_t i = 0; i < words; ++i) {
        BYTE word[4];
        EncipherWord(plain + 4 * i, word, key);
        Require(memcmp(word, ciphered.Data() + 4 * i, 4) == 0,
                "EncipherBody disagrees with the one-word transform");
    }
    Require(memcmp(plain + 4 * words, ciphered.Data() + 4 * words,
                   count - 4 * words) == 0,
            "EncipherBody changed the last bytes");

    GuardedRange back(plainOffset, count);
    DecipherBody(ciphered.Data(), back.Data(), count, key);
    Require(back.GuardsIntact(), "DecipherBody wrote outside its range");
    Require(count == 0 || memcmp(back.Data(), plain, count) == 0,
            "DecipherBody does not give the plain bytes back");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string bytes((const char *)data, size);
    DecipherAsFile(bytes);
    CipherAndBack(bytes);
    RoundTripBody(data, size);
    return 0;
}
