// Each part of the headless user interface forgets its own records and
// queued answers; headless::Reset calls them all.
#pragma once

namespace headless_parts {

void ResetMessageBoxes();
void ResetDialogs();
void ResetFileDialogs();

} // namespace headless_parts
