// The file work behind the desktop association. Each call that can fail
// returns a Win32 error code, so that the registry call it serves fails
// with it.
#pragma once

#include <string>
#include <sys/types.h>

#include "advapi32_registry.h"

namespace shell {

bool Exists(const std::string &path);
// A small text file whole; false when it cannot be read ("" when missing).
bool ReadText(const std::string &path, std::string *text);
// Creates the missing folders down to path, private to the user.
LONG MakeFolders(const std::string &path);
// Writes a temporary file beside path and renames it over, so that a
// reader sees the old text or the new one, never half of one. A link is
// followed, so that a mimeapps.list kept elsewhere stays where it is. A new
// file gets mode, an existing one keeps its own.
LONG ReplaceText(const std::string &path, const std::string &text, mode_t mode);
// Success when the file is gone, or was never there.
LONG RemoveFile(const std::string &path);
// Runs tool with one argument, found on the PATH, its output discarded,
// and waits for it; a tool that is missing or fails is not an error.
void RunQuietly(const char *tool, const std::string &argument);

} // namespace shell
