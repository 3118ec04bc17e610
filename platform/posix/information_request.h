// The two requests a Linux user makes of any program from a terminal:
// `kestrine --help` and `kestrine --version`.
#pragma once

// When the one argument after the program's name is "--help" or
// "--version", prints the usage or the version on the standard output and
// returns true: the program then ends without opening a window, with
// *exitCode, 0 or 1 when the text could not be written. Anything else,
// including either word beside another argument, is a file name and left
// to the program.
bool AnswerInformationRequest(int argc, char **argv, int *exitCode);
