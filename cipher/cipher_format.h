// The ".xor" file layout and the word transform.
//
// A ciphered file is an 8-byte header, the signature "XOR\0" and the file key
// XOR the masked owner key (little-endian), followed by the N plain bytes in
// ciphered form: each whole group of four bytes read big-endian, XORed with
// the file key, rotated left by 4 bits and stored little-endian; the last
// N mod 4 bytes stand unchanged.
#pragma once

#include "platform/win32.h"

const BYTE CipherSignature[4] = {0x58, 0x4F, 0x52, 0x00};
const DWORD CipherSignatureWord = 0x00524F58u; // the same bytes, little-endian
const DWORD CipherHeaderSize = 8;

inline DWORD RotateLeft4(DWORD x)
{
    return (x << 4) | (x >> 28);
}

inline DWORD RotateRight4(DWORD x)
{
    return (x >> 4) | (x << 28);
}

inline void EncipherWord(const BYTE *plain, BYTE *ciphered, DWORD key)
{
    DWORD b = ((DWORD)plain[0] << 24) | ((DWORD)plain[1] << 16) |
              ((DWORD)plain[2] << 8) | (DWORD)plain[3];
    DWORD c = RotateLeft4(b ^ key);
    ciphered[0] = (BYTE)c;
    ciphered[1] = (BYTE)(c >> 8);
    ciphered[2] = (BYTE)(c >> 16);
    ciphered[3] = (BYTE)(c >> 24);
}

inline void DecipherWord(const BYTE *ciphered, BYTE *plain, DWORD key)
{
    DWORD c = (DWORD)ciphered[0] | ((DWORD)ciphered[1] << 8) |
              ((DWORD)ciphered[2] << 16) | ((DWORD)ciphered[3] << 24);
    DWORD b = RotateRight4(c) ^ key;
    plain[0] = (BYTE)(b >> 24);
    plain[1] = (BYTE)(b >> 16);
    plain[2] = (BYTE)(b >> 8);
    plain[3] = (BYTE)b;
}

// Transforms count bytes from one range into another of the same length:
// every whole word, then the last count mod 4 bytes copied unchanged.
void EncipherBody(const BYTE *plain, BYTE *ciphered, SIZE_T count, DWORD key);
void DecipherBody(const BYTE *ciphered, BYTE *plain, SIZE_T count, DWORD key);

// How the bodies are transformed, kept in AppState::BodyTransform: chosen at
// the first body from what the processor has. A test may set the word path
// before a body to compare it with the vector path.
enum {
    BodyTransformNotChosen = 0,
    BodyTransformWords = 1,
    BodyTransformVectors = 2
};

// Writes the signature and the wrapped file key into the first 8 bytes.
void WriteCipherHeader(BYTE *header, DWORD fileKey, DWORD maskedOwnerKey);
// The file key held in a ciphered file's header.
DWORD ReadFileKey(const BYTE *header, DWORD maskedOwnerKey);
