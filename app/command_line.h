// Takes the input file name from the process command line.
#pragma once

#include "platform/win32.h"

// Fills InFileName with the last argument after the program path, split by
// the Windows rules, or leaves it empty when there is none or it is too long.
// Returns FALSE only when the last argument was too long for InFileName.
BOOL ReadCommandLine(const char *line);

// What the command line asks for. A word that starts with "-" and is not
// "-" alone is an option, wherever it stands, until the word "--": every
// word after that, and every other word before it, is a file name. "-" as
// a file name is the standard input, or the standard output after -o.
// One request at most: --cipher or --decipher with one file name or more,
// --export-key FILE or --import-key FILE, --help or --version; --replace
// and -q go with any of the first four, -o FILE with --cipher or
// --decipher of one file. File names alone, with no option, are the
// desktop starting the program: the window, with the last one.
enum CommandLineRequest {
    OpenWindow, // the window, with the last word in its field
    ShowUsage,
    ShowVersion,
    CipherFiles,
    DecipherFiles,
    ExportKey, // the owner key into App.CommandLine.KeyFileName
    ImportKey, // ... and back from it
    UsageMistake, // told by the line of UsageMistakeLine
};

// Reads the request; for CipherFiles and DecipherFiles, *files is where
// the words begin for TakeNextFileName, and *replace whether --replace was
// given. The other options go into App.CommandLine.
CommandLineRequest ReadCommandLineRequest(const char *line, BOOL *replace,
                                          const char **files);

// Decodes the next file name at *files into InFileName, by the same rules
// as ReadCommandLine, passing over the options, and moves past it. FALSE
// when no name is left; *fits FALSE when the name was too long for
// InFileName, which is then empty.
BOOL TakeNextFileName(const char **files, BOOL *fits);

// Whether InFileName is "-", the standard input or output.
BOOL IsStreamName(LPCSTR name);

// The one line that tells the mistake of the last UsageMistake, with its
// line end, into line (MAX_PATH + 256 characters).
void UsageMistakeLine(char *line);
