/*
 * Resets the headless message boxes, dialogs and file dialogs together.
 */
#include "headless.h"
#include "user32_reset.h"

namespace headless {

void Reset()
{
    headless_parts::ResetMessageBoxes();
    headless_parts::ResetDialogs();
    headless_parts::ResetFileDialogs();
}

} // namespace headless
