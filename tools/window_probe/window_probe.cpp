// kestrine-inspector: reads what the Windows desktop shows, for the tests
// that drive Kestrine under Wine.
//
//   kestrine-inspector [list]       the visible top-level windows
//   kestrine-inspector list-all     hidden top-level windows too
//   kestrine-inspector start [--cwd FOLDER] COMMAND-LINE
//                                   starts a program with exactly that
//                                   command line, as the shell would, and
//                                   prints its process id
//   kestrine-inspector captions HWND SECONDS
//                                   watches one window's caption, as below
//
// `list` prints one line per top-level window, in Z order (topmost first),
// each followed by one line per control inside it. Fields are separated by
// tabs and named; texts come last and are escaped like C strings (\\, \r,
// \n, \t, \xHH), so that a line never breaks and `printf %b` restores them.
//
//   window  hwnd=0x..  pid=N  owner=0x..  class=C  style=0x..  rect=L,T,R,B
//           caption=TEXT
//   control top=0x..  hwnd=0x..  id=N  class=C  style=0x..  exstyle=0x..
//           rect=L,T,R,B
//           [icon=NAME]  text=TEXT
//
// `captions` reads the window's caption every few milliseconds and prints
// it, escaped, each time it differs from the one before: `caption=TEXT`, or
// `no-answer` when the window did not answer within the reply timeout. It
// ends with `gone` when the window is destroyed, `back` when the caption
// has come back to the first one after a change, or `timeout`.
//
// Rectangles are in screen pixels, right and bottom excluded. For a static
// control that shows an icon (as a message box does), `icon` names the
// system icon it shows: error, question, warning, information or
// application, or unknown. It is found by comparing the pixels on the
// screen with each system icon drawn over the same background.

#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

const UINT ReplyTimeoutMs = 2000;

std::string Escaped(const char *text)
{
    std::string out;
    for (const unsigned char *p = (const unsigned char *)text; *p; ++p) {
        switch (*p) {
        case '\\': out += "\\\\"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default:
            if (*p < 0x20 || *p == 0x7F) {
                char hex[8];
                snprintf(hex, sizeof hex, "\\x%02X", *p);
                out += hex;
            } else {
                out += (char)*p;
            }
        }
    }
    return out;
}

// WM_GETTEXT is carried across processes by the system, unlike
// GetWindowText, which returns only a caption for another process's window.
std::string WindowText(HWND window)
{
    static char text[65536];
    text[0] = '\0';
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, (LPARAM)text,
                             SMTO_ABORTIFHUNG, ReplyTimeoutMs, &copied))
        return std::string();
    text[sizeof text - 1] = '\0';
    return text;
}

std::string ClassOf(HWND window)
{
    char name[256] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string RectText(const RECT &r)
{
    char text[64];
    snprintf(text, sizeof text, "%ld,%ld,%ld,%ld", r.left, r.top, r.right,
             r.bottom);
    return text;
}

// Pixels of one rectangle, as 0x00RRGGBB, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<DWORD> pixels;
};

// Runs `draw` on a 32-bit memory bitmap of the given size and keeps the
// result.
template <typename Draw>
bool DrawToPicture(int width, int height, Picture &picture, Draw draw)
{
    HDC screen = GetDC(NULL);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = NULL;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits,
                                      NULL, 0);
    bool drawn = false;
    if (memory != NULL && bitmap != NULL) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        drawn = draw(memory, screen);
        GdiFlush();
        picture.width = width;
        picture.height = height;
        const DWORD *from = (const DWORD *)bits;
        picture.pixels.assign(from, from + width * height);
        SelectObject(memory, old);
    }
    if (bitmap != NULL)
        DeleteObject(bitmap);
    if (memory != NULL)
        DeleteDC(memory);
    ReleaseDC(NULL, screen);
    return drawn;
}

bool CaptureScreen(const RECT &r, Picture &picture)
{
    return DrawToPicture(r.right - r.left, r.bottom - r.top, picture,
                         [&](HDC memory, HDC screen) {
                             return BitBlt(memory, 0, 0, r.right - r.left,
                                           r.bottom - r.top, screen, r.left,
                                           r.top, SRCCOPY) != FALSE;
                         });
}

bool DrawIconOver(HICON icon, int width, int height, DWORD background,
                  Picture &picture)
{
    return DrawToPicture(width, height, picture, [&](HDC memory, HDC) {
        COLORREF colour = RGB((background >> 16) & 0xFF,
                              (background >> 8) & 0xFF, background & 0xFF);
        HBRUSH brush = CreateSolidBrush(colour);
        RECT all = {0, 0, width, height};
        FillRect(memory, &all, brush);
        DeleteObject(brush);
        return DrawIconEx(memory, 0, 0, icon, 0, 0, 0, NULL, DI_NORMAL) !=
               FALSE;
    });
}

bool Near(DWORD a, DWORD b)
{
    for (int shift = 0; shift < 24; shift += 8) {
        int difference = (int)((a >> shift) & 0xFF) - (int)((b >> shift) & 0xFF);
        if (difference > 48 || difference < -48)
            return false;
    }
    return true;
}

int CountDifferences(const Picture &a, const Picture &b)
{
    int count = 0;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
        if (!Near(a.pixels[i] & 0xFFFFFF, b.pixels[i] & 0xFFFFFF))
            ++count;
    return count;
}

// Which system icon a static control shows, told by its pixels.
const char *ShownIcon(HWND control)
{
    RECT client;
    if (!GetClientRect(control, &client) || client.right <= 0 ||
        client.bottom <= 0)
        return "unknown";
    POINT origin = {0, 0};
    ClientToScreen(control, &origin);
    RECT onScreen = {origin.x, origin.y, origin.x + client.right,
                     origin.y + client.bottom};
    Picture shown;
    if (!CaptureScreen(onScreen, shown) || shown.pixels.empty())
        return "unknown";
    const DWORD background = shown.pixels[0] & 0xFFFFFF;

    static const struct {
        const char *name;
        LPCSTR icon;
    } systemIcons[] = {
        {"error", IDI_HAND},
        {"question", IDI_QUESTION},
        {"warning", IDI_EXCLAMATION},
        {"information", IDI_ASTERISK},
        {"application", IDI_APPLICATION},
    };
    const char *best = "unknown";
    int fewest = shown.width * shown.height / 20 + 1;  // at most 5% differ
    for (const auto &candidate : systemIcons) {
        Picture drawn;
        HICON icon = LoadIconA(NULL, candidate.icon);
        if (icon == NULL ||
            !DrawIconOver(icon, shown.width, shown.height, background, drawn))
            continue;
        int differences = CountDifferences(shown, drawn);
        if (differences < fewest) {
            fewest = differences;
            best = candidate.name;
        }
    }
    return best;
}

bool ShowsIcon(HWND control, LONG style)
{
    return _stricmp(ClassOf(control).c_str(), "Static") == 0 &&
           (style & SS_TYPEMASK) == SS_ICON;
}

struct Listing {
    HWND top;
};

BOOL CALLBACK ListControl(HWND control, LPARAM context)
{
    const Listing &listing = *(const Listing *)context;
    RECT r = {};
    GetWindowRect(control, &r);
    LONG style = GetWindowLongA(control, GWL_STYLE);
    printf("control\ttop=%p\thwnd=%p\tid=%d\tclass=%s\tstyle=0x%08lX"
           "\texstyle=0x%08lX\trect=%s",
           (void *)listing.top, (void *)control, GetDlgCtrlID(control),
           Escaped(ClassOf(control).c_str()).c_str(), (unsigned long)style,
           (unsigned long)GetWindowLongA(control, GWL_EXSTYLE),
           RectText(r).c_str());
    if (ShowsIcon(control, style))
        printf("\ticon=%s", ShownIcon(control));
    printf("\ttext=%s\n", Escaped(WindowText(control).c_str()).c_str());
    return TRUE;
}

BOOL CALLBACK ListWindow(HWND window, LPARAM showHidden)
{
    if (!showHidden && !IsWindowVisible(window))
        return TRUE;
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    RECT r = {};
    GetWindowRect(window, &r);
    printf("window\thwnd=%p\tpid=%lu\towner=%p\tclass=%s\tstyle=0x%08lX"
           "\trect=%s\tcaption=%s\n",
           (void *)window, (unsigned long)pid,
           (void *)GetWindow(window, GW_OWNER),
           Escaped(ClassOf(window).c_str()).c_str(),
           (unsigned long)GetWindowLongA(window, GWL_STYLE),
           RectText(r).c_str(), Escaped(WindowText(window).c_str()).c_str());
    Listing listing = {window};
    EnumChildWindows(window, ListControl, (LPARAM)&listing);
    return TRUE;
}

int List(bool showHidden)
{
    EnumWindows(ListWindow, showHidden ? 1 : 0);
    fflush(stdout);
    return 0;
}

int Start(const char *folder, const char *commandLine)
{
    std::vector<char> line(commandLine, commandLine + strlen(commandLine) + 1);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(NULL, line.data(), NULL, NULL, FALSE, 0, NULL, folder,
                        &startup, &process)) {
        fprintf(stderr, "kestrine-inspector: cannot start %s (error %lu)\n",
                commandLine, (unsigned long)GetLastError());
        return 1;
    }
    printf("pid=%lu\n", (unsigned long)process.dwProcessId);
    fflush(stdout);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 0;
}

// What a window's caption reads now; false when it did not answer.
bool ReadCaption(HWND window, std::string &caption)
{
    static char text[4096];
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, (LPARAM)text,
                             SMTO_ABORTIFHUNG, ReplyTimeoutMs, &copied))
        return false;
    text[sizeof text - 1] = '\0';
    caption = text;
    return true;
}

int WatchCaptions(const char *windowText, const char *secondsText)
{
    const DWORD PollMs = 10;
    HWND window = (HWND)(UINT_PTR)strtoull(windowText, NULL, 16);
    DWORD limitMs = (DWORD)strtoul(secondsText, NULL, 10) * 1000;
    DWORD start = GetTickCount();
    enum { NothingYet, CaptionLine, NoAnswerLine } lastLine = NothingYet;
    std::string first, shown;
    bool haveFirst = false, changed = false;
    for (;;) {
        if (!IsWindow(window)) {
            printf("gone\n");
            break;
        }
        std::string caption;
        if (!ReadCaption(window, caption)) {
            if (lastLine != NoAnswerLine)
                printf("no-answer\n");
            lastLine = NoAnswerLine;
        } else {
            if (lastLine != CaptionLine || caption != shown)
                printf("caption=%s\n", Escaped(caption.c_str()).c_str());
            if (!haveFirst)
                first = caption;
            haveFirst = true;
            lastLine = CaptionLine;
            shown = caption;
            if (caption != first) {
                changed = true;
            } else if (changed) {
                printf("back\n");
                break;
            }
        }
        fflush(stdout);
        if (GetTickCount() - start >= limitMs) {
            printf("timeout\n");
            break;
        }
        Sleep(PollMs);
    }
    fflush(stdout);
    return 0;
}

int Usage()
{
    fprintf(stderr,
            "usage: kestrine-inspector [list | list-all]\n"
            "       kestrine-inspector start [--cwd FOLDER] COMMAND-LINE\n"
            "       kestrine-inspector captions HWND SECONDS\n");
    return 2;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || strcmp(argv[1], "list") == 0)
        return argc <= 2 ? List(false) : Usage();
    if (strcmp(argv[1], "list-all") == 0)
        return argc == 2 ? List(true) : Usage();
    if (strcmp(argv[1], "start") == 0) {
        if (argc == 5 && strcmp(argv[2], "--cwd") == 0)
            return Start(argv[3], argv[4]);
        if (argc == 3)
            return Start(NULL, argv[2]);
    }
    if (strcmp(argv[1], "captions") == 0 && argc == 4)
        return WatchCaptions(argv[2], argv[3]);
    return Usage();
}
