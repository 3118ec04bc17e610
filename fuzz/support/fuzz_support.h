// What the harnesses share: a private folder to work in, plain file access
// that does not go through the stand-in under test, and a check that stops
// the run as a crash, so that libFuzzer keeps the input that broke it.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

// A fresh folder in /dev/shm (or $TMPDIR, or /tmp) for the whole run, with
// the registry in a folder beside it; both are removed at exit. Made by the
// first call. The current directory stays as it was: libFuzzer reads and
// writes its corpus by the names it was given.
const std::string &WorkFolder();
// The full name of a file in the work folder.
std::string WorkPath(const std::string &name);

// The bytes as a file in the work folder (by its name there); false when
// they could not be written.
bool WriteWholeFile(const std::string &name, const std::string &bytes);
// The file's bytes, or false when it cannot be read.
bool ReadWholeFile(const std::string &name, std::string *bytes);
// The names in the work folder, sorted, "." and ".." left out.
std::vector<std::string> WorkFolderNames();
// Removes everything in the work folder.
void EmptyWorkFolder();

// Stops the run with the reason on stderr when the condition is false.
void Require(bool condition, const char *what);
