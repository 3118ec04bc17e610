#include "headless_parts.h"

namespace {

// The icons are the manager's; a script reads them with headless::SmallIcon.
void IconKept(HWND) {}

// The focus is the manager's; a script reads it with headless::Focused.
void FocusKept(HWND) {}

const Presentation driver = {
    headless_parts::RunDialog,
    headless_parts::DestroyWindow,
    headless_parts::RecordCaption,
    IconKept,
    headless_parts::AnswerBox,
    headless_parts::ChooseFile,
    headless_parts::RecordFault,
    NULL, // the window brought to the front is user32's record
    FocusKept,
    headless_parts::RecordCursor,
    headless_parts::DrawPending,
    headless_parts::ActiveWindow,
    headless_parts::SetUrgent,
    headless_parts::IsUrgent,
    headless_parts::Notify,
};

// Tests that use the driver without a fixture find it in place too.
const bool installed = (headless_parts::Install(), true);

} // namespace

void headless_parts::Install()
{
    SetPresentation(&driver);
}

namespace headless {

void Reset()
{
    (void)installed;
    headless_parts::Install();
    headless_parts::ResetMessageBoxes();
    headless_parts::ResetDialogs();
    headless_parts::ResetFileDialogs();
    headless_parts::ResetLongWork();
    headless_parts::ResetDesktop();
}

} // namespace headless
