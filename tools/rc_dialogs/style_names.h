// The Win32 style names a dialog template may use, with their values.
#pragma once

#include <stdint.h>

#include <string>

// False when the name is not a style the program's templates use.
bool LookUpStyleName(const std::string &name, uint32_t &value);
