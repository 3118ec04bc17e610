// The process's work from start to end, called by the platform's entry.
#pragma once

// Never returns: ends the process with exit code 0.
void RunProgram();
