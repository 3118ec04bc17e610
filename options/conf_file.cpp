#include "conf_file.h"

#include "../app/app_state.h"
#include "../app/messages.h"
#include "../app/texts.h"
#include "../keys/key_mask.h"

// The one open conf file: handle, mapping and view.
struct ConfView {
    HANDLE file;
    HANDLE mapping;
    BYTE *bytes;
};

// False when the view could not be released cleanly, which means the file
// could not be read or written in full.
static bool CloseConfView(ConfView &conf)
{
    BOOL released = TRUE;
    if (conf.bytes != NULL)
        released = UnmapViewOfFile(conf.bytes);
    if (conf.mapping != NULL)
        CloseHandle(conf.mapping);
    if (conf.file != INVALID_HANDLE_VALUE && conf.file != NULL)
        CloseHandle(conf.file);
    conf = ConfView();
    return released != FALSE;
}

// Opens and maps the conf file; on failure nothing stays open.
static bool OpenConfView(ConfView &conf, bool forWriting)
{
    conf = ConfView();
    conf.file = CreateFileA(
        ConfFileName, forWriting ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ,
        forWriting ? FILE_SHARE_WRITE : FILE_SHARE_READ, NULL,
        forWriting ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_ARCHIVE, NULL);
    if (conf.file == INVALID_HANDLE_VALUE) {
        conf.file = NULL;
        return false;
    }
    // Writing maps 4 bytes, which grows a new or shorter file and leaves
    // the bytes after them in a longer one; reading maps the whole file.
    conf.mapping =
        CreateFileMappingA(conf.file, NULL,
                           forWriting ? PAGE_READWRITE : PAGE_READONLY, 0,
                           forWriting ? 4 : 0, NULL);
    if (conf.mapping != NULL)
        conf.bytes = (BYTE *)MapViewOfFile(
            conf.mapping, forWriting ? FILE_MAP_ALL_ACCESS : FILE_MAP_READ, 0,
            0, forWriting ? 4 : 0);
    if (conf.bytes == NULL) {
        CloseConfView(conf);
        return false;
    }
    return true;
}

void MakeConfFile(HWND owner)
{
    ConfView conf;
    if (!OpenConfView(conf, true)) {
        ReportError(owner, TextNotMapped);
        return;
    }
    DWORD ownerKey = App.MaskedOwnerKey ^ KeyMask;
    conf.bytes[0] = (BYTE)ownerKey;
    conf.bytes[1] = (BYTE)(ownerKey >> 8);
    conf.bytes[2] = (BYTE)(ownerKey >> 16);
    conf.bytes[3] = (BYTE)(ownerKey >> 24);
    ownerKey = 0;
    if (!CloseConfView(conf)) {
        ReportError(owner, TextNotMapped);
        return;
    }
    ShowMessage(owner, TextConfSaved);
}

void LoadConfFile(HWND owner)
{
    ConfView conf;
    if (!OpenConfView(conf, false)) {
        ReportError(owner, TextNotMapped);
        return;
    }
    // A file shorter than 4 bytes reads with its missing bytes as zeros.
    DWORD size = GetFileSize(conf.file, NULL);
    DWORD ownerKey = 0;
    for (DWORD i = 0; i < 4 && i < size; ++i)
        ownerKey |= (DWORD)conf.bytes[i] << (8 * i);
    if (!CloseConfView(conf)) {
        ReportError(owner, TextNotMapped);
        return;
    }
    App.MaskedOwnerKey = ownerKey ^ KeyMask;
    ShowMessage(owner, TextConfLoaded);
}
