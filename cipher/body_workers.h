// The body's windows shared out among worker threads, while the window's
// own thread lets the windows repaint, tells the progress and asks whether
// to stop, as the work on one thread does between its windows.
#pragma once

#include "platform/win32.h"

// Runs workers threads over the windows of App.Body, set up by
// TransformBody, until every window is done, one failed or the user
// stopped the work; returns only once every worker has ended. 0 when every
// window is written, else 1; NoWorkers, with nothing done, when no thread
// could be had.
const int NoWorkers = -1;
int TransformInWorkers(DWORD workers);
