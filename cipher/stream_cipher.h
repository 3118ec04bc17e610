// Ciphering and deciphering a stream (a pipe, the standard input or
// output) as it comes, into the same bytes a file would get: the header,
// then the body in buffers of whole words, the last bytes that make no
// word copied unchanged at the end.
#pragma once

#include "platform/win32.h"

enum StreamOutcome {
    StreamDone,
    StreamNotXor,     // the input does not begin with the signature
    StreamCutShort,   // a .xor input shorter than its header
    StreamNotRead,
    StreamNotWritten,
    StreamStopped,    // Ctrl-C (ConsoleState::StopAsked), between two buffers
};

// Both read input to its end and write everything to output, telling
// nobody. A decipher of an input that is no .xor stream writes nothing; a
// cipher that fails leaves the key generator where it was.
StreamOutcome CipherStream(HANDLE input, HANDLE output);
StreamOutcome DecipherStream(HANDLE input, HANDLE output);
