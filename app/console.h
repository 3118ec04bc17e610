// The standard error of work given on the command line (app_state.h's
// ConsoleState): each text after the name of its file, and the progress
// line of long work on a terminal.
#pragma once

#include "platform/win32.h"

// Takes the standard error for the messages from now on.
void BeginConsole();

// Writes "NAME: TEXT" and a line end, the name being InFileName's, or
// "kestrine" before any file; each line of a text of several its own.
void TellConsole(LPCSTR text);

// Shows "NAME: 37 %" in place of the previous progress line, on a
// terminal only; ClearConsoleProgress takes the line away again.
void ShowConsoleProgress(DWORD percent);
void ClearConsoleProgress();

// On a terminal (standard input and error both), asks "NAME: TEXT [y/N]"
// and reads the answer: TRUE only for one that begins with "y". Without a
// terminal nobody can answer, and it is FALSE without a word.
BOOL AskConsole(LPCSTR question);
