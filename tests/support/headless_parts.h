// The parts of the headless driver, each with its own records and queued
// answers; headless_presentation.cpp puts them together.
#pragma once

#include <string>

#include "headless.h"

namespace headless_parts {

// Puts the driver in place as the dialog manager's presentation.
void Install();

void ResetMessageBoxes();
void ResetDialogs();
void ResetFileDialogs();
void ResetLongWork();
void ResetDesktop();

void RunDialog(HWND window);
void DestroyWindow(HWND window);
int AnswerBox(HWND owner, const char *text, const char *caption, UINT flags);
bool ChooseFile(FileChooserKind kind, const OPENFILENAMEA &request,
                std::string &path);
void RecordFault(const std::string &fault);
void RecordCaption(HWND window, const DialogControl *control);
void RecordCursor(HCURSOR cursor);
void DrawPending();
HWND ActiveWindow();
void SetUrgent(HWND window, bool urgent);
bool IsUrgent(HWND window);
void Notify(HWND owner, const char *caption, const char *text);

} // namespace headless_parts
