// One window of the body, as a worker or the window's own thread does it:
// read piece by piece into the worker's buffer, transformed there, and
// written at its own place in the output.
#pragma once

struct BodyWorker;

// Transforms window number index of App.Body through the worker's buffer.
// False when it could not be read in full or written.
bool TransformWindow(BodyWorker &worker, unsigned long long index);
