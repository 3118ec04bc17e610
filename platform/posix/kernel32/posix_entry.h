// What the Linux entry does before the program runs.
#pragma once

// Builds the Windows-style command line that GetCommandLineA returns from
// argv: each argument quoted and escaped so that the Windows splitting rules
// give it back exactly. When the arguments do not fit in the command line
// buffer, they are all left out rather than one cut short.
void SetCommandLineFromArguments(int argc, char **argv);
