#include "stream_cipher.h"

#include "app/app_state.h"
#include "keys/random.h"
#include "cipher_format.h"

namespace {

// The buffer holds what was read in its first half and what is written in
// its second. A multiple of four, so that only the last buffer of a stream
// can end inside a word.
const DWORD StreamBufferBytes = FileBufferBytes / 2;

// Reads until count bytes are in or the input ends; *got says how many. A
// pipe whose writer has gone reads as its end, as on Windows it fails so.
bool Fill(HANDLE input, BYTE *bytes, DWORD count, DWORD *got)
{
    *got = 0;
    while (*got < count) {
        DWORD read = 0;
        if (!ReadFile(input, bytes + *got, count - *got, &read, NULL))
            return GetLastError() == ERROR_BROKEN_PIPE;
        if (read == 0)
            return true;
        *got += read;
    }
    return true;
}

bool WriteAll(HANDLE output, const BYTE *bytes, DWORD count)
{
    DWORD written = 0;
    return WriteFile(output, bytes, count, &written, NULL) && written == count;
}

// The body, from the input's current place to its end, through transform.
StreamOutcome TransformStream(HANDLE input, HANDLE output,
                              void (*transform)(const BYTE *, BYTE *, SIZE_T, DWORD),
                              DWORD key)
{
    // A stream is worked on this thread alone, with no body's workers:
    // the first worker's buffer is free for it.
    BYTE *const read = App.Body.Workers[0].Buffer;
    BYTE *const written = read + StreamBufferBytes;
    for (;;) {
        DWORD got = 0;
        bool filled = Fill(input, read, StreamBufferBytes, &got);
        // Asked after the read: Ctrl-C in a shell also ends the program
        // that writes the input, whose end is then no end of the stream.
        if (App.Console.StopAsked)
            return StreamStopped;
        if (!filled)
            return StreamNotRead;
        transform(read, written, got, key);
        if (got > 0 && !WriteAll(output, written, got))
            return StreamNotWritten;
        if (got < StreamBufferBytes)
            return StreamDone;
    }
}

} // namespace

StreamOutcome CipherStream(HANDLE input, HANDLE output)
{
    // Put back on failure, as for a file, so that a failed operation leaves
    // the generator where it was.
    DWORD savedSeed1 = App.Seed1, savedSeed2 = App.Seed2;
    App.FileKey = NextRandom();
    BYTE header[CipherHeaderSize];
    WriteCipherHeader(header, App.FileKey, App.MaskedOwnerKey);
    StreamOutcome outcome = WriteAll(output, header, CipherHeaderSize)
                                ? TransformStream(input, output, EncipherBody, App.FileKey)
                                : StreamNotWritten;
    if (outcome != StreamDone) {
        App.Seed1 = savedSeed1;
        App.Seed2 = savedSeed2;
    }
    return outcome;
}

StreamOutcome DecipherStream(HANDLE input, HANDLE output)
{
    BYTE header[CipherHeaderSize];
    DWORD got = 0;
    if (!Fill(input, header, CipherHeaderSize, &got))
        return StreamNotRead;
    bool signatureFound = got >= 4;
    for (DWORD i = 0; i < 4 && signatureFound; ++i)
        signatureFound = header[i] == CipherSignature[i];
    if (!signatureFound)
        return StreamNotXor;
    if (got < CipherHeaderSize)
        return StreamCutShort;
    App.FileKey = ReadFileKey(header, App.MaskedOwnerKey);
    return TransformStream(input, output, DecipherBody, App.FileKey);
}
