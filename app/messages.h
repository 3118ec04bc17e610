// The three message boxes through which the program talks to the user; on
// the command line, its standard error (console.h).
#pragma once

#include "platform/win32.h"
#include "outcomes.h"

// Each tells the outcome's text, followed for a failure of the system on
// a line of its own by the system's reason (NoteFailure); the last one
// told is kept for the command line's exit status.
void ReportError(HWND owner, Outcome outcome);
void ShowMessage(HWND owner, Outcome outcome);
// Returns the button pressed; callers go on unless it is IDNO. On the
// command line --replace is the answer, else a "y" on a terminal.
int AskYesNo(HWND owner, LPCSTR text);
// The command line's outcome of a request, told as a failure or not by
// its exit status, which it returns.
int TellOutcome(Outcome outcome);

// Keeps the error of the system call that has just failed, from any
// thread, as the reason of the next failure told: called right where the
// call fails, before a cleanup call can change the last error. The first
// kept stays until it is told, since what fails after it only follows it.
void NoteFailure();
// The error kept, ERROR_SUCCESS when none is.
DWORD NotedFailure();
