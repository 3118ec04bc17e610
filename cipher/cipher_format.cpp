#include "cipher_format.h"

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
