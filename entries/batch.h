// Work given on the command line: `kestrine --cipher FILE...` and
// `kestrine --decipher [--replace] FILE...` do each file in turn without a
// window, with the key store and the file rules of the window, and tell
// each outcome on the standard error (console.h); a FILE "-" is a stream
// (stream_batch.h), and --export-key and --import-key move the key
// (key_batch.h).
#pragma once

#include "platform/win32.h"
#include "app/command_line.h"
#include "app/outcomes.h"

// Answers a request of the command line other than OpenWindow and returns
// the exit status (outcomes.h): the usage or the version on the standard
// output, the usage on the standard error after a mistake, or the files'
// work.
int RunCommandLineRequest(CommandLineRequest request, BOOL replace,
                          const char *files);
