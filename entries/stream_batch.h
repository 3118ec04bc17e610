// The command line's streams: "-" as the input is the standard input, and
// as the output (-o -, or by default after an input "-") the standard
// output, so that the program sits in a pipe.
#pragma once

#include "platform/win32.h"

// Whether InFileName or the -o name is "-".
bool IsStreamWork();

// Ciphers or deciphers InFileName, or the standard input, into the -o
// name, or the standard output; ciphered bytes never go to a terminal. A
// named output is written whole or not at all, and an existing one is
// replaced only with the user's word. Returns the exit status (batch.h).
int DoStreamOne(BOOL decipher);
