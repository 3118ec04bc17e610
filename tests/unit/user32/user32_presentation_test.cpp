// What the dialog manager asks of a presentation, the GTK display's as the
// tests' own: told of every change the program makes to a shown window,
// and of its end; and what the program does with no display at all.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "user32_input.h"
#include "user32_presentation.h"
#include "user32_windows.h"
#include "resources/resource_ids.h"
#include "tests/support/headless.h"

namespace {

// Runs dialogs through DialogBoxParamA against a table of callbacks installed by SetPresentation,
// then compares what those callbacks were told, and in what order. The recording callbacks append
// lines to the shared list told; RecordRun also plays the user, calling userOfWindow if a test has
// set it and then ending the dialog with 5. PresentationTest resets both shared variables before
// each test, since they outlive it. The tests without a display install NoDisplayPresentation
// instead and judge by return values and captured stderr. Both fixtures end with headless::Reset.
const HINSTANCE Instance = (HINSTANCE)0x400000;
const int Field = 111;  // the main window's edit field
const int Button = 106; // its Open button

// --- a presentation that records what it is told ------------------------

std::vector<std::string> told;
// A plain function pointer, so a lambda given to it can capture nothing. RecordRun calls it for
// each window that is run, nested ones included.
void (*userOfWindow)(HWND) = nullptr;

void RecordRun(HWND window)
{
    told.push_back("run " + std::to_string(window->source.id));
    if (userOfWindow != nullptr)
        userOfWindow(window);
    EndDialog(window, 5);
}

// Looks the handle up at the moment of the call, so the recorded line shows whether the window
// still exists while the presentation hears of its end.
void RecordDestroy(HWND window)
{
    told.push_back("destroy " + std::to_string(window->source.id) +
                   (user32::LiveWindow(window) != NULL ? " live" : " gone"));
}

// A null control means the window itself changed. Caption and icon are then written together, so a
// caption set before any icon reads "icon 0".
void RecordChange(HWND window, const DialogControl *control)
{
    told.push_back(control == NULL
                       ? "caption " + window->caption + ", icon " +
                             std::to_string(user32::IconNumber(
                                 window->smallIcon))
                       : "control " + std::to_string(control->id) + " " +
                             control->text);
}

// Told as a caption is, with the icon it now has.
void RecordIcon(HWND window)
{
    RecordChange(window, NULL);
}

int NoBox(HWND, const char *, const char *, UINT)
{
    return 0;
}

bool NoChoice(FileChooserKind, const OPENFILENAMEA &, std::string &)
{
    return false;
}

// Unlike the other callbacks named No..., this one records, so an unexpected fault adds a line and
// fails a test that compares told.
void NoFault(const std::string &fault)
{
    told.push_back("fault " + fault);
}

// Gets only the window and asks user32 which control holds the focus, so the line shows the state
// at the time of the call.
void RecordFocus(HWND window)
{
    const DialogControl *focused = user32::FocusedControl(window);
    told.push_back("focus " +
                   (focused != NULL ? std::to_string(focused->id) : "none"));
}

void NoCursor(HCURSOR) {}

void NothingPending() {}

// The entries are matched by position, so their order must follow the members of Presentation; the
// table in the file choice test repeats the same order.
const Presentation recording = {
    RecordRun, RecordDestroy, RecordChange, RecordIcon,
    NoBox,     NoChoice,      NoFault,      NULL,
    RecordFocus, NoCursor,    NothingPending,
    NULL,      NULL,          NULL,         NULL,
};

// Ends the dialog before the presentation would run it, so DialogBoxParamA returns 3 and not the 5
// of RecordRun.
INT_PTR CALLBACK EndsInInit(HWND window, UINT message, WPARAM, LPARAM)
{
    if (message == WM_INITDIALOG)
        EndDialog(window, 3);
    return 0;
}

// Writes into the same list as the callbacks, which lets a test check that WM_DESTROY reaches the
// procedure before the presentation's destroy call.
INT_PTR CALLBACK NamesDestroy(HWND, UINT message, WPARAM, LPARAM)
{
    if (message == WM_DESTROY)
        told.push_back("WM_DESTROY");
    return 0;
}

class PresentationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        told.clear();
        userOfWindow = nullptr;
        SetPresentation(&recording);
    }
    void TearDown() override { headless::Reset(); }
};

TEST_F(PresentationTest, IsToldOfEachChangeTheProgramMakes)
{
    userOfWindow = [](HWND window) {
        SendDlgItemMessageA(window, Field, WM_SETTEXT, 0, (LPARAM) "a.txt");
        SendDlgItemMessageA(window, Button, WM_SETTEXT, 0, (LPARAM) "Go");
        SendMessageA(window, WM_SETTEXT, 0, (LPARAM) "New caption");
        // RecordIcon goes through RecordChange, so this adds a second caption line with the same
        // caption and the icon now 201.
        SendMessageA(window, WM_SETICON, ICON_SMALL,
                     (LPARAM)LoadIconA(Instance, MAKEINTRESOURCEA(201)));
        // Reading changes nothing, and is not told.
        char text[16];
        SendDlgItemMessageA(window, Field, WM_GETTEXT, sizeof text,
                            (LPARAM)text);
        SendMessageA(window, WM_GETTEXT, sizeof text, (LPARAM)text);
    };
    EXPECT_EQ(DialogBoxParamA(Instance, MAKEINTRESOURCEA(IDD_MAIN), NULL,
                              NamesDestroy, 0),
              5);
    EXPECT_EQ(told, (std::vector<std::string>{
                        "run 301",
                        "control 111 a.txt",
                        "control 106 Go",
                        "caption New caption, icon 0",
                        "caption New caption, icon 201",
                        "WM_DESTROY",
                        "destroy 301 live",
                    }));
}

TEST_F(PresentationTest, AWindowEndedInInitIsNeverRunButIsDestroyed)
{
    EXPECT_EQ(DialogBoxParamA(Instance, MAKEINTRESOURCEA(IDD_ABOUT), NULL,
                              EndsInInit, 0),
              3);
    // There is no "run 303", and no "WM_DESTROY" either, because EndsInInit does not record that
    // message.
    EXPECT_EQ(told, (std::vector<std::string>{"destroy 303 live"}));
}

// Opens About from 104 and a box from 105, as the main window opens its
// children.
INT_PTR CALLBACK OpensChildren(HWND window, UINT message, WPARAM wParam,
                               LPARAM)
{
    // The nested call returns only after About has ended, so all of About's lines come before
    // whatever the main window's user does next.
    if (message == WM_COMMAND && wParam == 104)
        DialogBoxParamA(Instance, MAKEINTRESOURCEA(IDD_ABOUT), window,
                        NamesDestroy, 0);
    if (message == WM_COMMAND && wParam == 105)
        MessageBoxA(window, "text", "caption", MB_OK);
    return 0;
}

// As on Windows, the window that opened a modal window or a box has the
// focus back where it was, on the button that opened it, once that has
// gone; the display is told to show it there.
TEST_F(PresentationTest, FocusIsGivenBackToTheOpeningButton)
{
    userOfWindow = [](HWND window) {
        // RecordRun calls this for About too; without the check, About would clear the list and
        // click its own control 104.
        if (window->source.id != IDD_MAIN)
            return;
        // Drops "run 301", so the expected list starts with the first click.
        told.clear();
        user32::ClickControl(window, 104);
        told.push_back("main focus " +
                       std::to_string(user32::FocusedControl(window)->id));
        // NoBox records nothing, so the box shows only as two "focus 105" lines: one from the
        // click, one when the focus is given back.
        user32::ClickControl(window, 105);
    };
    DialogBoxParamA(Instance, MAKEINTRESOURCEA(IDD_MAIN), NULL,
                    OpensChildren, 0);
    // The second "focus 104" comes after About is destroyed and before the click returns. No
    // "WM_DESTROY" precedes "destroy 301", because OpensChildren does not record it.
    EXPECT_EQ(told, (std::vector<std::string>{
                        "focus 104",
                        "run 303",
                        "WM_DESTROY",
                        "destroy 303 live",
                        "focus 104",
                        "main focus 104",
                        "focus 105",
                        "focus 105",
                        "destroy 301 live",
                    }));
}

TEST_F(PresentationTest, AFileChoiceThatIsNoFullPathIsRefused)
{
    // Static so that the chooser lambda, which must convert to a plain function pointer, can read
    // it without a capture.
    static std::string given;
    static const Presentation choosing = {
        RecordRun, RecordDestroy, RecordChange, RecordIcon, NoBox,
        [](FileChooserKind, const OPENFILENAMEA &, std::string &path) {
            path = given;
            return true;
        },
        NoFault, NULL, RecordFocus, NoCursor, NothingPending,
        NULL, NULL, NULL, NULL};
    SetPresentation(&choosing);
    char name[260] = "";
    OPENFILENAMEA request = {};
    request.lStructSize = 76;
    request.lpstrFile = name;
    request.nMaxFile = sizeof name;
    request.Flags = OFN_NOCHANGEDIR;
    // The chooser reports success for both paths, so the refusal comes from GetOpenFileNameA's own
    // check of the path. The buffer must stay empty, which shows that nothing of a refused path is
    // copied out.
    for (const char *path : {"", "relative/name.txt"}) {
        given = path;
        EXPECT_FALSE(GetOpenFileNameA(&request)) << path;
        EXPECT_STREQ(name, "") << path;
    }
    // The same request is used again, so this also shows that the refusals left it usable.
    given = "/tmp/chosen.txt";
    EXPECT_TRUE(GetOpenFileNameA(&request));
    EXPECT_STREQ(name, "/tmp/chosen.txt");
}

// --- the program with no display ----------------------------------------

class NoDisplayTest : public ::testing::Test {
protected:
    void SetUp() override { SetPresentation(&NoDisplayPresentation()); }
    void TearDown() override { headless::Reset(); }
};

// The result 9 can only come from WM_CLOSE, so a test that sees it knows the program's procedure
// was asked to close.
INT_PTR CALLBACK EndsOnClose(HWND window, UINT message, WPARAM, LPARAM)
{
    if (message == WM_CLOSE)
        EndDialog(window, 9);
    return message == WM_CLOSE;
}

TEST_F(NoDisplayTest, AWindowSaysSoInOneLineAndIsClosed)
{
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(DialogBoxParamA(Instance, MAKEINTRESOURCEA(IDD_MAIN), NULL,
                              EndsOnClose, 0),
              9);
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("no window display"), std::string::npos) << said;
    // The first newline must be the last character, which means exactly one finished line. The
    // check above has already ruled out empty output, for which both sides would be npos.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
}

struct BoxCase {
    UINT flags;
    int answer;
};

// Takes its setup and teardown from NoDisplayTest and adds only the parameter, a set of box flags
// with the answer expected for them.
class NoDisplayBoxTest : public NoDisplayTest,
                         public ::testing::WithParamInterface<BoxCase> {
};

// A question is answered No: without a display nobody agreed to anything.
TEST_P(NoDisplayBoxTest, IsWrittenToStderrAndAnswered)
{
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(NULL, "The text", "The caption", GetParam().flags),
              GetParam().answer);
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("The caption: The text"), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, NoDisplayBoxTest,
    ::testing::Values(BoxCase{MB_ICONWARNING, IDOK},
                      BoxCase{MB_ICONINFORMATION, IDOK},
                      BoxCase{MB_ICONQUESTION | MB_YESNO, IDNO}));

TEST_F(NoDisplayTest, ChoosersAreCancelled)
{
    // Starts with a name in the buffer, so the last check shows that a cancelled chooser leaves
    // the caller's text as it was.
    char name[260] = "start.txt";
    OPENFILENAMEA request = {};
    request.lStructSize = 76;
    request.lpstrFile = name;
    request.nMaxFile = sizeof name;
    EXPECT_FALSE(GetOpenFileNameA(&request));
    EXPECT_FALSE(GetSaveFileNameA(&request));
    EXPECT_STREQ(name, "start.txt");
}

} // namespace
