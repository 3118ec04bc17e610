// The input and output files of one cipher or decipher operation. The input
// is read at offsets (and mapped, for a view of its header); the output is
// written at offsets into a part file of its own beside it (part_file.h)
// that takes the output's name only once it is whole.
#pragma once

#include "platform/win32.h"

// Which file already at the output's name the output may take the place
// of: for a cipher, any file at its own ".xor" name, as always; for a
// decipher, only the very file noted by NoteOutputToReplace.
enum OutputReplacing { ReplaceAnyFile, ReplaceNotedFile };

// Notes that the file now at name may be replaced, once the user has said
// so: called before the question, so that a file put there while it is
// asked is not the one noted. False, with nothing noted, when no file has
// that name.
bool NoteOutputToReplace(LPCSTR name);
// Forgets that note: the user said no.
void ForgetOutputToReplace();

// Opens inName and maps it whole for reading, holds outName (when it exists)
// as the output was always held, so that a file another handle holds is
// still refused, and creates the empty part file under a free name, with
// the permission bits of the output it replaces or else of the input,
// marked to vanish if the run ends before the part is placed. outLength is
// what the output will hold and must not be 0. An output name that no file
// can have, a length its drive cannot hold, or a file at the output's name
// that replacing does not allow, is refused with its own message. Returns
// 0 with App.Files ready, or 1 after telling the user, with nothing left
// open and nothing created.
int OpenFilePair(LPCSTR inName, LPCSTR outName, DWORD outLengthHigh,
                 DWORD outLengthLow, OutputReplacing replacing, HWND owner);

// Views length bytes of the input from offset, a multiple of the allocation
// granularity, in place of the window viewed before. NULL on failure,
// including a window viewed before that could not be read in full.
const BYTE *ViewInputWindow(unsigned long long offset, DWORD length);

// Reads count bytes of the input from offset, through the caller's own at
// and read, so that several threads may read at once. 0, or 1 when they
// could not all be read: the input was cut short.
int ReadInputAt(BYTE *bytes, DWORD count, unsigned long long offset,
                OVERLAPPED &at, DWORD &read);

// Writes count bytes into the part file at offset, through the caller's
// own at and written, so that several threads may write at once. 0, or 1
// when they were not written.
int WriteOutputAt(const BYTE *bytes, DWORD count, unsigned long long offset,
                  OVERLAPPED &at, DWORD &written);

// Releases every handle. When outputWhole, the part file is given exactly
// the output length and put in place of the output, in one step: under a
// name that is still free, or over the file that replacing allows. Returns
// 0, or 1 when the output was not whole or any of this failed: then the
// part file is removed and a previous output is left as it was, and
// App.Files.NotReplaced tells a name that a file took meanwhile. An output
// it replaced may still be held, nameless, until ReleaseReplacedOutput.
int CloseFilePair(bool outputWhole);

// Lets the replaced output go, and the system free its blocks: called once
// the outcome has been told.
void ReleaseReplacedOutput();
