// The Linux program's display module, kestrine-display.so, found beside the
// program or where an install puts it, never by a search path.
#pragma once

#include "gtk_display.h"

// The module's entry; NULL after telling on the standard error why the
// module cannot be loaded: it is missing, is not a plain file, or is
// damaged (cut short, not a module, without its entry).
StartDisplayCall LoadDisplayModule();
