// Reads the dialog templates out of a resource script's tokens, with the
// style bits a resource compiler (windres) would store for them. Other
// resources in the script are stepped over.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "platform/posix/user32_templates.h"
#include "rc_tokens.h"

struct ControlDefinition {
    int id;
    ControlKind kind;
    uint32_t style;
    uint32_t extendedStyle;
    int x, y, width, height;
    std::string text;
};

struct DialogDefinition {
    int id;
    uint32_t style;
    uint32_t extendedStyle;
    int x, y, width, height;
    std::string caption;
    int fontPointSize; // 0 when the template names no font
    std::string fontName;
    std::vector<ControlDefinition> controls;
};

// On failure returns false with a message naming the file and line.
bool ReadDialogs(const TokenList &tokens,
                 std::vector<DialogDefinition> &dialogs, std::string &error);
