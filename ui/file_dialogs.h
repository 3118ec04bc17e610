// The Open and Save choosers of the main window. Both use the one request
// record App.FileDialogRequest, owned by the main window.
#pragma once

#include "platform/win32.h"

// Asks for the file to cipher or decipher, starting from InFileName. True
// when one was chosen: its full path is then in InFileName.
bool AskForInFile(HWND owner);

// Asks where to write a deciphered file, starting from OutFileName. True
// when a name was given: its full path is then in OutFileName.
bool AskForOutFile(HWND owner);
