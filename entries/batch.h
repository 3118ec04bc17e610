// Work given on the command line: `kestrine --cipher FILE...` and
// `kestrine --decipher [--replace] FILE...` do each file in turn without a
// window, with the key store and the file rules of the window, and tell
// each outcome on the standard error (console.h).
#pragma once

#include "platform/win32.h"
#include "app/command_line.h"

// The exit status of each outcome; 0 only when every file succeeded, else
// that of the first that failed.
enum BatchExitStatus {
    BatchDone = 0,
    BatchNotWritten = 1, // --help or --version could not be written
    BatchUsageMistake = 2,
    BatchNoSuchFile = 3,
    BatchWrongFormat = 4,
    BatchNotMapped = 5,
    BatchNameTooLong = 6,
    BatchNoDestination = 7,
    BatchNotReplaced = 8,
    BatchStopped = 9,
    BatchNoKey = 10, // no key that a later run would have: no file begun
};

// Answers a request of the command line other than OpenWindow and returns
// the exit status: the usage or the version on the standard output, the
// usage on the standard error after a mistake, or the files' work.
int RunCommandLineRequest(CommandLineRequest request, BOOL replace,
                          const char *files);
