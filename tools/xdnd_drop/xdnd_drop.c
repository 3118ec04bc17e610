/* xdnd-drop: drops files on the window at a place of the X display, as a
 * file manager does, for the tests of Kestrine's two programs. It is the
 * source side of the XDND protocol (version 5): it offers the URIs as
 * text/uri-list and, as file managers also do, as plain UTF-8 text; finds
 * the innermost window under the place that says it takes drops (XdndAware,
 * or its XdndProxy); enters it, moves over it, and drops, if the window accepts,
 * or leaves it otherwise.
 *
 *   xdnd-drop X Y URI...
 *
 * Prints "finished" and exits 0 when the window took the drop, prints
 * "refused" and exits 2 when it did not accept it, or finished it as not
 * taken, and exits 1, with a reason, when there is no window to drop on
 * or it did not answer in time. */

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <time.h>

#define XdndVersion 5
#define AnswerSeconds 10

static Display *display;
static Window source;
static Atom XdndAware, XdndProxy, XdndSelection, XdndTypeList, XdndEnter,
    XdndPosition, XdndStatus, XdndLeave, XdndDrop, XdndFinished,
    XdndActionCopy, UriList, PlainUtf8, Utf8String, Targets;
static Atom offered[3];
static char *text;      /* the URIs, each ending in CR LF */
static size_t textSize; /* without a closing zero */

static void Fail(const char *why)
{
    fprintf(stderr, "xdnd-drop: %s\n", why);
    exit(1);
}

static Atom Intern(const char *name)
{
    return XInternAtom(display, name, False);
}

/* The server's time now: a change to a property of our own window comes
 * back with it. */
static Time ServerTime(void)
{
    XEvent event;
    unsigned char nothing = 0;
    XChangeProperty(display, source, XA_WM_NAME, XA_STRING, 8,
                    PropModeAppend, &nothing, 0);
    for (;;) {
        XWindowEvent(display, source, PropertyChangeMask, &event);
        if (event.type == PropertyNotify)
            return event.xproperty.time;
    }
}

/* The XDND version a window takes drops with, 0 when it takes none. */
static long AwareVersion(Window window)
{
    Atom type;
    int format;
    unsigned long count, left;
    unsigned char *data = NULL;
    long version = 0;
    if (XGetWindowProperty(display, window, XdndAware, 0, 1, False, XA_ATOM,
                           &type, &format, &count, &left, &data) == Success &&
        type == XA_ATOM && format == 32 && count == 1)
        version = (long)((Atom *)data)[0];
    if (data != NULL)
        XFree(data);
    return version;
}

/* The window named by a window's XdndProxy, or None. */
static Window ProxyOf(Window window)
{
    Atom type;
    int format;
    unsigned long count, left;
    unsigned char *data = NULL;
    Window proxy = None;
    if (XGetWindowProperty(display, window, XdndProxy, 0, 1, False,
                           XA_WINDOW, &type, &format, &count, &left,
                           &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1)
        proxy = (Window)((unsigned long *)data)[0];
    if (data != NULL)
        XFree(data);
    return proxy;
}

/* From the root down to the window under the place: the innermost one
 * that takes drops. A window manager's frame takes none, the client inside
 * it does; under Wine's own desktop the desktop takes drops, but only for
 * its own process, and each program's window inside it takes them itself. */
static Window TargetAt(int x, int y, long *version)
{
    Window root = DefaultRootWindow(display);
    Window at = root, target = None;
    *version = 0;
    for (;;) {
        Window child = None;
        int childX, childY;
        if (!XTranslateCoordinates(display, root, at, x, y, &childX, &childY,
                                   &child) ||
            child == None)
            return target;
        at = child;
        long aware = AwareVersion(at);
        if (aware == 0) {
            Window proxy = ProxyOf(at);
            if (proxy != None)
                aware = AwareVersion(proxy);
        }
        if (aware > 0) {
            target = at;
            *version = aware;
        }
    }
}

static void SendToTarget(Window target, Window proxy, Atom type, long l1,
                         long l2, long l3, long l4)
{
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)source;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(display, proxy != None ? proxy : target, False, NoEventMask,
               &event);
    XFlush(display);
}

/* Hands the URIs over in the form the window asked for. */
static void AnswerRequest(const XSelectionRequestEvent *request)
{
    XEvent answer;
    memset(&answer, 0, sizeof answer);
    answer.xselection.type = SelectionNotify;
    answer.xselection.display = request->display;
    answer.xselection.requestor = request->requestor;
    answer.xselection.selection = request->selection;
    answer.xselection.target = request->target;
    answer.xselection.time = request->time;
    Atom property = request->property != None ? request->property
                                              : request->target;
    answer.xselection.property = property;
    if (request->target == Targets) {
        XChangeProperty(display, request->requestor, property, XA_ATOM, 32,
                        PropModeReplace, (unsigned char *)offered, 3);
    } else if (request->target == UriList || request->target == PlainUtf8 ||
               request->target == Utf8String) {
        XChangeProperty(display, request->requestor, property,
                        request->target, 8, PropModeReplace,
                        (unsigned char *)text, (int)textSize);
    } else {
        answer.xselection.property = None;
    }
    XSendEvent(display, request->requestor, False, NoEventMask, &answer);
    XFlush(display);
}

/* The next XDND message of that type to us, answering the window's
 * requests for the URIs meanwhile; 0 when none came in time. */
static int AwaitMessage(Atom type, XClientMessageEvent *message)
{
    time_t deadline = time(NULL) + AnswerSeconds;
    while (time(NULL) <= deadline) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == SelectionRequest)
                AnswerRequest(&event.xselectionrequest);
            else if (event.type == ClientMessage &&
                     event.xclient.message_type == type) {
                *message = event.xclient;
                return 1;
            }
        }
        fd_set ready;
        struct timeval wait = {0, 100000};
        FD_ZERO(&ready);
        FD_SET(ConnectionNumber(display), &ready);
        select(ConnectionNumber(display) + 1, &ready, NULL, NULL, &wait);
    }
    return 0;
}

static void JoinUris(int count, char **uris)
{
    textSize = 0;
    for (int i = 0; i < count; ++i)
        textSize += strlen(uris[i]) + 2;
    text = malloc(textSize + 1);
    if (text == NULL)
        Fail("out of memory");
    text[0] = '\0';
    for (int i = 0; i < count; ++i) {
        strcat(text, uris[i]);
        strcat(text, "\r\n");
    }
}

int main(int argc, char **argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: xdnd-drop X Y URI...\n");
        return 1;
    }
    int x = atoi(argv[1]), y = atoi(argv[2]);
    JoinUris(argc - 3, argv + 3);

    display = XOpenDisplay(NULL);
    if (display == NULL)
        Fail("no X display");
    XdndAware = Intern("XdndAware");
    XdndProxy = Intern("XdndProxy");
    XdndSelection = Intern("XdndSelection");
    XdndTypeList = Intern("XdndTypeList");
    XdndEnter = Intern("XdndEnter");
    XdndPosition = Intern("XdndPosition");
    XdndStatus = Intern("XdndStatus");
    XdndLeave = Intern("XdndLeave");
    XdndDrop = Intern("XdndDrop");
    XdndFinished = Intern("XdndFinished");
    XdndActionCopy = Intern("XdndActionCopy");
    UriList = Intern("text/uri-list");
    PlainUtf8 = Intern("text/plain;charset=utf-8");
    Utf8String = Intern("UTF8_STRING");
    Targets = Intern("TARGETS");
    offered[0] = UriList;
    offered[1] = PlainUtf8;
    offered[2] = Utf8String;

    XSetWindowAttributes attributes;
    attributes.event_mask = PropertyChangeMask;
    source = XCreateWindow(display, DefaultRootWindow(display), -10, -10, 1,
                           1, 0, CopyFromParent, InputOnly, CopyFromParent,
                           CWEventMask, &attributes);
    XChangeProperty(display, source, XdndTypeList, XA_ATOM, 32,
                    PropModeReplace, (unsigned char *)offered, 3);
    Time now = ServerTime();
    XSetSelectionOwner(display, XdndSelection, source, now);
    if (XGetSelectionOwner(display, XdndSelection) != source)
        Fail("could not own the drag's selection");

    long version = 0;
    Window target = TargetAt(x, y, &version);
    if (target == None)
        Fail("no window that takes drops at that place");
    Window proxy = ProxyOf(target);
    if (version > XdndVersion)
        version = XdndVersion;

    /* Three types fit in the message, and the list is there as well. */
    SendToTarget(target, proxy, XdndEnter, (version << 24) | 1,
                 (long)offered[0], (long)offered[1], (long)offered[2]);
    SendToTarget(target, proxy, XdndPosition, 0, ((long)x << 16) | y,
                 (long)now, (long)XdndActionCopy);
    XClientMessageEvent status;
    if (!AwaitMessage(XdndStatus, &status))
        Fail("the window did not answer the drag in time");
    if ((status.data.l[1] & 1) == 0) {
        SendToTarget(target, proxy, XdndLeave, 0, 0, 0, 0);
        puts("refused");
        return 2;
    }
    SendToTarget(target, proxy, XdndDrop, 0, (long)now, 0, 0);
    XClientMessageEvent finished;
    if (!AwaitMessage(XdndFinished, &finished))
        Fail("the window did not finish the drop in time");
    if (version >= 5 && (finished.data.l[1] & 1) == 0) {
        puts("refused");
        return 2;
    }
    puts("finished");
    XCloseDisplay(display);
    return 0;
}
