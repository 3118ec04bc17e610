#include "headless.h"
#include "user32_reset.h"

namespace headless {

void Reset()
{
    headless_parts::ResetMessageBoxes();
    headless_parts::ResetDialogs();
    headless_parts::ResetFileDialogs();
    headless_parts::ResetLongWork();
    headless_parts::ResetTickCount();
}

} // namespace headless
