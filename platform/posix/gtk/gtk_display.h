// The GTK 3 display of the Linux program: the dialog manager's windows,
// message boxes and file choosers drawn by GTK. It is a module of its own,
// kestrine-display.so, that the program loads only for a window, and it
// links none of the program's parts: as a display driver is handed its
// entry points, its start is handed the table of the program's calls it
// makes, and the program exports nothing.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "kernel32_modules.h"
#include "user32_icons.h"
#include "user32_input.h"
#include "user32_presentation.h"
#include "user32_templates.h"

// Each member is the program's call of the same name, as its header
// describes it.
struct DisplayCalls {
    // user32_presentation.h
    void (*setPresentation)(const Presentation *presentation);
    // user32_windows.h
    HWND (*liveWindow)(HWND window);
    DialogControl *(*findControl)(HWND window, int id);
    int (*iconNumber)(HICON icon);
    // user32_input.h
    bool (*pressKey)(HWND window, user32::DialogKey key);
    bool (*clickControl)(HWND window, int controlId);
    bool (*focusControl)(HWND window, int controlId);
    bool (*editControlText)(HWND window, int controlId,
                            const std::string &text);
    bool (*askToClose)(HWND window);
    bool (*takesFocus)(const DialogControl &control);
    const DialogControl *(*focusedControl)(HWND window);
    // user32_drop.h
    bool (*takesDroppedFiles)(HWND window);
    bool (*dropFiles)(HWND window, const std::vector<std::string> &paths);
    // user32_templates.h, user32_icons.h
    int (*labelOfField)(const DialogTemplate &source, size_t field);
    bool (*programIconFile)(int groupNumber, std::vector<uint8_t> &file);
    bool (*programIconPng)(int groupNumber, ResourceBytes &png);
    // Win32's own
    HCURSOR(WINAPI *loadCursor)(HINSTANCE instance, LPCSTR name);
    BOOL(WINAPI *postMessage)(HWND window, UINT message, WPARAM wParam,
                              LPARAM lParam);
    // kernel32_modules.h
    void (*provideModule)(const char *fileName,
                          const kernel32::ModuleCall *calls, size_t count);
};

// The table of the program's own calls (gtk_program_calls.cpp), which the
// program links and hands to the module.
const DisplayCalls &ProgramDisplayCalls();

// The module's one entry, by this name, the one symbol it exports: keeps
// the calls, which must stay valid, opens the display and puts the GTK
// presentation in place; false, with nothing else changed, when no display
// can be opened.
#define START_GTK_DISPLAY "StartGtkDisplay"
typedef bool (*StartDisplayCall)(const DisplayCalls *calls, int *argc,
                                 char ***argv);
extern "C" bool StartGtkDisplay(const DisplayCalls *calls, int *argc,
                                char ***argv);
