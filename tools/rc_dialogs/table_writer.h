// Writes the dialog templates as the C++ table the Linux dialog manager
// builds its windows from (see platform/posix/user32_templates.h).
#pragma once

#include <string>
#include <vector>

#include "rc_dialog_reader.h"

// The whole source file; scriptName is only named in its heading.
std::string WriteTable(const std::vector<DialogDefinition> &dialogs,
                       const std::string &scriptName);
