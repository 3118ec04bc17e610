#include "conf_file.h"

#include "app/app_state.h"
#include "app/messages.h"
#include "app/texts.h"
#include "cipher/part_file.h"
#include "keys/key_mask.h"

// The one open file of a conf command: handle, mapping, view and its length;
// for the part of a new conf file, whether it is marked to vanish.
struct ConfView {
    HANDLE file;
    HANDLE mapping;
    BYTE *bytes;
    DWORD size;
    bool vanishes;
};

// Lets the view and the mapping go, the file still open. False when the
// view could not be released cleanly, which means the file could not be
// read or written in full.
static bool UnmapConfView(ConfView &conf)
{
    BOOL released = TRUE;
    if (conf.bytes != NULL)
        released = UnmapViewOfFile(conf.bytes);
    if (conf.mapping != NULL)
        CloseHandle(conf.mapping);
    conf.bytes = NULL;
    conf.mapping = NULL;
    return released != FALSE;
}

static bool CloseConfView(ConfView &conf)
{
    bool released = UnmapConfView(conf);
    if (conf.file != INVALID_HANDLE_VALUE && conf.file != NULL)
        CloseHandle(conf.file);
    conf = ConfView();
    return released;
}

// Maps the open conf.file at size bytes (0: as long as it is) and views it
// whole; on failure nothing stays open.
static bool MapConfView(ConfView &conf, bool forWriting, DWORD size)
{
    conf.mapping =
        CreateFileMappingA(conf.file, NULL,
                           forWriting ? PAGE_READWRITE : PAGE_READONLY, 0,
                           size, NULL);
    if (conf.mapping != NULL)
        conf.bytes = (BYTE *)MapViewOfFile(
            conf.mapping, forWriting ? FILE_MAP_ALL_ACCESS : FILE_MAP_READ, 0,
            0, size);
    if (conf.bytes == NULL) {
        DWORD error = GetLastError();
        CloseConfView(conf);
        SetLastError(error);
        return false;
    }
    return true;
}

// Opens name for reading and views it whole. It fails for a file that does
// not exist or is empty, and then empty tells so; any other failure is a
// file that could not be read. The last error says why it failed.
static bool ViewForReading(ConfView &conf, LPCSTR name, bool &empty)
{
    conf = ConfView();
    empty = false;
    conf.file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, NULL,
                            OPEN_EXISTING, FILE_ATTRIBUTE_ARCHIVE, NULL);
    if (conf.file == INVALID_HANDLE_VALUE) {
        empty = GetLastError() == ERROR_FILE_NOT_FOUND;
        conf.file = NULL;
        return false;
    }
    DWORD sizeHigh = 0;
    conf.size = GetFileSize(conf.file, &sizeHigh);
    empty = conf.size == 0 && sizeHigh == 0;
    if (empty || conf.size == INVALID_FILE_SIZE || sizeHigh != 0) {
        // An empty file is one Windows cannot map.
        DWORD error = empty ? (DWORD)ERROR_FILE_INVALID : GetLastError();
        CloseConfView(conf);
        SetLastError(error);
        return false;
    }
    return MapConfView(conf, false, 0);
}

// Creates the conf file's part under a free name, at size bytes, and views
// it whole for writing. Without a template it is private to its owner. It
// holds the owner key in clear: marked to vanish before it is written, it
// goes with a run killed before it takes the conf file's name. On failure
// nothing is left of it.
static bool ViewPartForWriting(ConfView &conf, LPCSTR name, DWORD size)
{
    conf = ConfView();
    conf.file = CreatePartFile(name, App.ConfPartFileName, 0, NULL);
    if (conf.file == INVALID_HANDLE_VALUE) {
        NoteFailure();
        conf.file = NULL;
        return false;
    }
    const bool vanishes = LetPartVanishAtClose(conf.file);
    conf.size = size;
    if (MapConfView(conf, true, size)) {
        conf.vanishes = vanishes;
        return true;
    }
    NoteFailure();
    // Closed, a part marked to vanish is gone, and its name free for
    // someone else's file.
    if (!vanishes)
        DeleteFileA(App.ConfPartFileName);
    App.ConfPartFileName[0] = '\0';
    return false;
}

// The new conf file is written whole under a temporary name and renamed over
// the old one only then, so that a failure leaves the old file as it was and
// a link of its name is replaced, never written through. Bytes after the
// key in the old file are kept, as an overwrite in place kept them.
bool WriteConfFile(LPCSTR name)
{
    ConfView old;
    bool empty = false;
    // A missing or empty old file has nothing to keep; one that cannot be
    // read might, so it is left alone.
    if (!ViewForReading(old, name, empty) && !empty) {
        NoteFailure();
        return false;
    }
    const DWORD size = old.size > 4 ? old.size : 4;

    ConfView part;
    if (!ViewPartForWriting(part, name, size)) {
        CloseConfView(old);
        return false;
    }
    DWORD ownerKey = App.MaskedOwnerKey ^ KeyMask;
    part.bytes[0] = (BYTE)ownerKey;
    part.bytes[1] = (BYTE)(ownerKey >> 8);
    part.bytes[2] = (BYTE)(ownerKey >> 16);
    part.bytes[3] = (BYTE)(ownerKey >> 24);
    ownerKey = 0;
    for (DWORD i = 4; i < old.size; ++i)
        part.bytes[i] = old.bytes[i];

    // The old file is let go first: its handle would hold the rename off.
    bool read = CloseConfView(old);
    bool written = UnmapConfView(part);
    bool placed = EndPartFile(part.file, part.vanishes, App.ConfPartFileName,
                              name,
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH,
                              read && written);
    part = ConfView();
    if (!placed)
        NoteFailure();
    return placed;
}

void MakeConfFile(HWND owner)
{
    if (!WriteConfFile(ConfFileName)) {
        ReportError(owner, OutcomeNotMapped);
        return;
    }
    ShowMessage(owner, OutcomeConfSaved);
}

bool ReadConfFile(LPCSTR name, DWORD *ownerKey)
{
    ConfView conf;
    bool empty = false;
    if (!ViewForReading(conf, name, empty)) {
        NoteFailure();
        return false;
    }
    // A file shorter than 4 bytes reads with its missing bytes as zeros.
    DWORD key = 0;
    for (DWORD i = 0; i < 4 && i < conf.size; ++i)
        key |= (DWORD)conf.bytes[i] << (8 * i);
    bool read = CloseConfView(conf);
    *ownerKey = read ? key : 0;
    key = 0;
    return read;
}

void LoadConfFile(HWND owner)
{
    DWORD ownerKey = 0;
    if (!ReadConfFile(ConfFileName, &ownerKey)) {
        ReportError(owner, OutcomeNotMapped);
        return;
    }
    App.MaskedOwnerKey = ownerKey ^ KeyMask;
    ownerKey = 0;
    App.OwnerKeySource = OwnerKeyFromConfFile;
    ShowMessage(owner, OutcomeConfLoaded);
}
