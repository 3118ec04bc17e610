// advapi32: the registry calls the program makes.
#include "conformance.h"
#include "known_differences.h"
