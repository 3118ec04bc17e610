// Takes the input file name from the process command line.
#pragma once

// Fills InFileName with the last argument after the program path, split by
// the Windows rules, or leaves it empty when there is none or it is too long.
void ReadCommandLine(const char *line);
