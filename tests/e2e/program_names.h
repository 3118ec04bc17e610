// The program's own headers whose names the end-to-end scenarios use: every
// macro they define becomes a shell variable of the same name.
#pragma once

#include "app/texts.h"
#include "resources/resource_ids.h"
#include "resources/version.h"
