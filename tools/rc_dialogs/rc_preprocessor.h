// Reads a resource script the way a resource compiler's preprocessor does,
// as far as Kestrine's script needs: comments, #include of our own headers,
// object-like #define, and #ifdef / #ifndef / #if / #elif / #else / #endif.
// Includes in angle brackets are the system's headers; their names are
// known to the reader without reading them. RC_INVOKED is not defined:
// what the script keeps for the resource compiler alone (icons, version)
// is no part of the dialog table.
#pragma once

#include <string>
#include <vector>

#include "rc_tokens.h"

// Appends the script's tokens to tokens. On failure returns false with a
// message naming the file and line in error.
bool ReadScript(const std::string &path,
                const std::vector<std::string> &includeFolders,
                TokenList &tokens, std::string &error);
