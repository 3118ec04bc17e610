// Takes the input file name from the process command line.
#pragma once

#include "platform/win32.h"

// Fills InFileName with the last argument after the program path, split by
// the Windows rules, or leaves it empty when there is none or it is too long.
// Returns FALSE only when the last argument was too long for InFileName.
BOOL ReadCommandLine(const char *line);

// What the command line's first words ask for. Only they can be options:
// --help or --version alone, or --cipher or --decipher (with --replace
// before or after it for --decipher) followed by one file name or more.
// Every other word is a file name, and a file named like an option is
// given as ./--cipher.
enum CommandLineRequest {
    OpenWindow, // the window, with the last word in its field
    ShowUsage,
    ShowVersion,
    CipherFiles,
    DecipherFiles,
    UsageMistake, // an option without its files, or --replace out of place
};

// Reads the request; for CipherFiles and DecipherFiles, *files is where
// the file names begin, and *replace whether --replace was given.
CommandLineRequest ReadCommandLineRequest(const char *line, BOOL *replace,
                                          const char **files);

// Decodes the next file name at *files into InFileName, by the same rules
// as ReadCommandLine, and moves past it. FALSE when no name is left; *fits
// FALSE when the name was too long for InFileName, which is then empty.
BOOL TakeNextFileName(const char **files, BOOL *fits);
