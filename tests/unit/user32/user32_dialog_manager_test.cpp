// The headless dialog manager: windows made from the templates, the modal
// loop run by a script, the owner disabled meanwhile, and the messages the
// program sends to windows and fields.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "user32_windows.h"
#include "tests/support/headless.h"
#include "resources/resource_ids.h"

namespace
{

// Checks the headless versions of the Windows dialog calls and the helpers that act as the person
// at the window. A test registers a script with OnDialog and calls ShowDialog, which blocks; the
// script runs inside it, between WM_INITDIALOG and WM_DESTROY. RecordingProc appends what it gets
// to the shared list received and ends the window on the message chosen by ending, so the list
// afterwards shows the exact order of messages. Both are globals because a dialog procedure
// carries no context of its own, and SetUp must restore them for every test.
struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // EXPECT_EQ on whole vectors of messages needs this, and all three members have to match.
    bool operator==(const Message &other) const
    {
        return message == other.message && wParam == other.wParam &&
               lParam == other.lParam;
    }
};

// Prints the message and wParam in hexadecimal and lParam in decimal: a press of button 101
// appears as {0x111, 0x65, 0}. Returning to decimal also leaves the stream as googletest expects
// it.
std::ostream &operator<<(std::ostream &out, const Message &m)
{
    return out << "{0x" << std::hex << m.message << ", 0x" << m.wParam << ", "
               << std::dec << m.lParam << "}";
}

// What the test procedures do with the messages they get.
enum class Ends { OnButton101, OnClose, OnCancel, Never };

std::vector<Message> received;
// Tests that need another ending set this before ShowDialog; SetUp puts back OnButton101.
Ends ending = Ends::OnButton101;
// Given to EndDialog for whichever ending is chosen, not just for the button. It differs from the
// -1 that ShowDialog gives on failure.
const INT_PTR ButtonResult = 42;

// Records first and ends afterwards, so the message that closes the window is in the list too.
// Comparing the whole wParam with 101 accepts a plain click, whose notification code in the high
// word is 0.
INT_PTR CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam,
                               LPARAM lParam)
{
    received.push_back({message, wParam, lParam});
    bool ends = (ending == Ends::OnButton101 && message == WM_COMMAND &&
                 wParam == 101) ||
                (ending == Ends::OnClose && message == WM_CLOSE) ||
                (ending == Ends::OnCancel && message == WM_COMMAND &&
                 wParam == IDCANCEL);
    if (ends)
        EndDialog(window, ButtonResult);
    // True tells the dialog manager that WM_CLOSE has been dealt with. In the other modes the
    // answer is 0, and WM_CLOSE goes on to become IDCANCEL.
    return ending == Ends::OnClose && message == WM_CLOSE;
}

// Opens About (303) from button 104, as the main window does.
INT_PTR CALLBACK OpeningProc(HWND window, UINT message, WPARAM wParam,
                             LPARAM lParam)
{
    // The inner call returns after About has closed, so the press of 104 is recorded behind all of
    // About's messages.
    if (message == WM_COMMAND && wParam == 104)
        DialogBoxParamA((HINSTANCE)1, MAKEINTRESOURCEA(IDD_ABOUT), window,
                        RecordingProc, 0);
    return RecordingProc(window, message, wParam, lParam);
}

// An invented handle that is not NULL. Dialogs do not depend on its value, as OpeningProc manages
// with 1, but loading the program's icons fails with NULL.
const HINSTANCE Instance = (HINSTANCE)0x400000;

// Returns what was given to EndDialog, or -1 when the window could not be shown or had to be ended
// by force.
INT_PTR ShowDialog(int templateId, DLGPROC procedure = RecordingProc,
                   LPARAM param = 0, HWND owner = NULL)
{
    return DialogBoxParamA(Instance, MAKEINTRESOURCEA(templateId), owner,
                           procedure, param);
}

class DialogManagerTest : public ::testing::Test
{
  protected:
    // Resets before the test as well as after it, so a test does not depend on what ran earlier in
    // the process.
    void SetUp() override
    {
        headless::Reset();
        received.clear();
        ending = Ends::OnButton101;
    }
    void TearDown() override { headless::Reset(); }

    // Drops the parameters, for tests where the order of the messages is the whole point.
    std::vector<UINT> MessagesReceived() const
    {
        std::vector<UINT> messages;
        for (const Message &m : received)
            messages.push_back(m.message);
        return messages;
    }
};

TEST_F(DialogManagerTest, RunsTheScriptBetweenInitAndDestroyAndReturnsTheResult)
{
    HWND seen = NULL;
    headless::OnDialog(IDD_MAIN, [&](HWND window) {
        seen = window;
        EXPECT_TRUE(headless::IsOpen(window));
        EXPECT_EQ(headless::Caption(window), "Kestrine by Thessik/OvK");
        EXPECT_EQ(headless::Text(window, 106), "Open");
        EXPECT_EQ(headless::Text(window, 111), "");
        // Inside a lambda a failed ASSERT leaves the script and not the test, so the checks after
        // ShowDialog still run.
        ASSERT_EQ(received.size(), 1u);
        // The 77 passed to ShowDialog must arrive as the lParam of WM_INITDIALOG, as the program's
        // windows get their parameter.
        EXPECT_EQ(received[0], (Message{WM_INITDIALOG, 0, 77}));
        // Press reports that the click was taken, even though that click ends the window.
        EXPECT_TRUE(headless::Press(window, 101));
        EXPECT_FALSE(headless::IsOpen(window));
    });

    EXPECT_EQ(ShowDialog(IDD_MAIN, RecordingProc, 77), ButtonResult);

    // WM_DESTROY comes last, once the script has returned, and it comes once.
    EXPECT_EQ(received, (std::vector<Message>{{WM_INITDIALOG, 0, 77},
                                              {WM_COMMAND, 101, 0},
                                              {WM_DESTROY, 0, 0}}));
    ASSERT_EQ(headless::Dialogs().size(), 1u);
    EXPECT_EQ(headless::Dialogs()[0].templateId, IDD_MAIN);
    EXPECT_EQ(headless::Dialogs()[0].window, seen);
    EXPECT_EQ(headless::Dialogs()[0].owner, nullptr);
    EXPECT_EQ(headless::Dialogs()[0].result, ButtonResult);
    EXPECT_TRUE(headless::Faults().empty());
}

TEST_F(DialogManagerTest, OwnerIsDisabledWhileItsModalChildRuns)
{
    HWND main = NULL;
    headless::OnDialog(IDD_MAIN, [&](HWND window) {
        main = window;
        EXPECT_TRUE(headless::IsEnabled(main));
        // About opens, runs its script below and closes within this one call. The next line can
        // therefore check already that the main window is enabled again.
        headless::Press(main, 104);
        EXPECT_TRUE(headless::IsEnabled(main));
        headless::Press(main, 101);
    });
    headless::OnDialog(IDD_ABOUT, [&](HWND about) {
        EXPECT_FALSE(headless::IsEnabled(main));
        EXPECT_TRUE(headless::IsEnabled(about));
        // A disabled window takes no clicks.
        EXPECT_FALSE(headless::Press(main, 101));
        // The refused click must not have reached the procedure, as 101 would have ended the main
        // window.
        EXPECT_TRUE(headless::IsOpen(main));
        headless::Press(about, 101);
    });

    EXPECT_EQ(ShowDialog(IDD_MAIN, OpeningProc), ButtonResult);
    ASSERT_EQ(headless::Dialogs().size(), 2u);
    EXPECT_EQ(headless::Dialogs()[1].templateId, IDD_ABOUT);
    EXPECT_EQ(headless::Dialogs()[1].owner, main);
}

TEST_F(DialogManagerTest, ScriptThatLeavesTheWindowOpenIsFollowedByOneClose)
{
    // RecordingProc handles WM_CLOSE itself here, so the expected list has no IDCANCEL between
    // WM_CLOSE and WM_DESTROY.
    ending = Ends::OnClose;
    headless::OnDialog(IDD_OPTIONS, [](HWND) {});
    EXPECT_EQ(ShowDialog(IDD_OPTIONS), ButtonResult);
    EXPECT_EQ(MessagesReceived(),
              (std::vector<UINT>{WM_INITDIALOG, WM_CLOSE, WM_DESTROY}));
    EXPECT_TRUE(headless::Faults().empty());
}

// Left alone, WM_CLOSE becomes IDCANCEL, as the default dialog procedure
// does it.
TEST_F(DialogManagerTest, CloseNotHandledBecomesCancel)
{
    ending = Ends::OnCancel;
    headless::OnDialog(IDD_OPTIONS, [](HWND window) {
        EXPECT_TRUE(headless::AltF4(window));
        EXPECT_FALSE(headless::IsOpen(window));
    });
    EXPECT_EQ(ShowDialog(IDD_OPTIONS), ButtonResult);
    // One Alt+F4 leads to two messages: WM_CLOSE, which the procedure declines by returning 0, and
    // then the cancel command that ends the window.
    EXPECT_EQ(received, (std::vector<Message>{{WM_INITDIALOG, 0, 0},
                                              {WM_CLOSE, 0, 0},
                                              {WM_COMMAND, IDCANCEL, 0},
                                              {WM_DESTROY, 0, 0}}));
}

TEST_F(DialogManagerTest, WindowThatNeverEndsIsEndedByForceWithAFault)
{
    // No message ends the window in this mode, so closing it falls to the dialog manager.
    ending = Ends::Never;
    headless::OnDialog(IDD_ABOUT, [](HWND window) {
        EXPECT_TRUE(headless::PressEscape(window));
        EXPECT_TRUE(headless::IsOpen(window));
    });
    EXPECT_EQ(ShowDialog(IDD_ABOUT), -1);
    // The first WM_COMMAND comes from Esc. Once the script is over, the manager tries WM_CLOSE,
    // which turns into the second WM_COMMAND, and then destroys the window regardless.
    EXPECT_EQ(MessagesReceived(),
              (std::vector<UINT>{WM_INITDIALOG, WM_COMMAND, WM_CLOSE,
                                 WM_COMMAND, WM_DESTROY}));
    ASSERT_EQ(headless::Faults().size(), 1u);
    // The fault must name the template, so that a failing test tells which window was left open.
    EXPECT_NE(headless::Faults()[0].find("303"), std::string::npos);
}

TEST_F(DialogManagerTest, WithoutAScriptTheWindowSaysSoAndIsClosed)
{
    // With no script to press a button, the WM_CLOSE sent by the manager is what ends the window
    // normally.
    ending = Ends::OnClose;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ShowDialog(IDD_MAIN), ButtonResult);
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("no window display"), std::string::npos) << said;
    // If the first newline is also the last character, the text is exactly one line.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
    EXPECT_EQ(MessagesReceived(),
              (std::vector<UINT>{WM_INITDIALOG, WM_CLOSE, WM_DESTROY}));
}

TEST_F(DialogManagerTest, ScriptsOfATemplateAreUsedOnceEachInTurn)
{
    std::vector<int> ran;
    headless::OnDialog(IDD_ABOUT, [&](HWND w) {
        ran.push_back(1);
        headless::Press(w, 101);
    });
    headless::OnDialog(IDD_ABOUT, [&](HWND w) {
        ran.push_back(2);
        headless::Press(w, 101);
    });
    ShowDialog(IDD_ABOUT);
    ShowDialog(IDD_ABOUT);
    ::testing::internal::CaptureStderr();
    // The queue for About is empty by now, and ending is still OnButton101, so WM_CLOSE does not
    // end this window and it goes by force. Its message on stderr is captured to keep it out of
    // the test's output.
    ShowDialog(IDD_ABOUT); // none left: closed at once
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST_F(DialogManagerTest, EndedInInitTheWindowIsNeverUsed)
{
    bool used = false;
    headless::OnDialog(IDD_ABOUT, [&](HWND) { used = true; });
    // A lambda without captures converts to a plain function pointer, and received can be used
    // because it is a global.
    DLGPROC endsAtOnce = [](HWND window, UINT message, WPARAM,
                            LPARAM) -> INT_PTR {
        received.push_back({message, 0, 0});
        if (message == WM_INITDIALOG)
            EndDialog(window, 5);
        return 0;
    };
    // The result given during WM_INITDIALOG comes back although the script did not run.
    EXPECT_EQ(ShowDialog(IDD_ABOUT, endsAtOnce), 5);
    EXPECT_FALSE(used);
    EXPECT_EQ(MessagesReceived(),
              (std::vector<UINT>{WM_INITDIALOG, WM_DESTROY}));
}

TEST_F(DialogManagerTest, EndingAgainKeepsTheFirstResult)
{
    headless::OnDialog(IDD_ABOUT, [](HWND window) {
        // EndDialog marks the window as ended and the window is destroyed later, so a second call
        // still finds it and succeeds. After destruction the same call fails, as
        // AGoneWindowTakesNoInputAndShowsNothing checks.
        EXPECT_TRUE(EndDialog(window, 3));
        EXPECT_TRUE(EndDialog(window, 4));
    });
    EXPECT_EQ(ShowDialog(IDD_ABOUT), 3);
}

TEST_F(DialogManagerTest, RefusesWhatCannotBeShown)
{
    // Receives the handle of a window that is closed before the refusals begin, to serve as an
    // owner that no longer exists.
    HWND stale = NULL;
    headless::OnDialog(IDD_ABOUT, [&](HWND w) {
        stale = w;
        headless::Press(w, 101);
    });
    ShowDialog(IDD_ABOUT);
    // Drops the messages of the first window, so the emptiness checked below speaks for the
    // refused calls alone.
    received.clear();

    // The three refusals have different causes: a template that does not exist, an owner that is
    // gone and a missing procedure. Each adds one fault.
    EXPECT_EQ(ShowDialog(999), -1);
    EXPECT_EQ(ShowDialog(IDD_ABOUT, RecordingProc, 0, stale), -1);
    EXPECT_EQ(ShowDialog(IDD_ABOUT, NULL), -1);
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(headless::Faults().size(), 3u);
}

TEST_F(DialogManagerTest, AGoneWindowTakesNoInputAndShowsNothing)
{
    HWND stale = NULL;
    headless::OnDialog(IDD_MAIN, [&](HWND w) {
        stale = w;
        headless::Press(w, 101);
    });
    ShowDialog(IDD_MAIN);
    received.clear();

    EXPECT_FALSE(headless::Press(stale, 101));
    EXPECT_FALSE(headless::AltF4(stale));
    EXPECT_FALSE(headless::Type(stale, 111, "x"));
    EXPECT_FALSE(EndDialog(stale, 1));
    // A field that exists answers TRUE to WM_SETTEXT, so 0 shows that the text went nowhere.
    EXPECT_EQ(SendDlgItemMessageA(stale, 111, WM_SETTEXT, 0, (LPARAM) "x"), 0);
    EXPECT_EQ(SendMessageA(stale, WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(headless::Text(stale, 106), "");
    EXPECT_TRUE(received.empty());
}

TEST_F(DialogManagerTest, PressClicksOnlyPushButtons)
{
    headless::OnDialog(IDD_MAIN, [](HWND window) {
        EXPECT_FALSE(headless::Press(window, 181)); // a group box
        EXPECT_FALSE(headless::Press(window, 111)); // the edit field
        EXPECT_FALSE(headless::Press(window, 999)); // none such
        EXPECT_TRUE(headless::Press(window, 106));
        EXPECT_TRUE(headless::Press(window, 101));
    });
    ShowDialog(IDD_MAIN);
    // The three refused presses leave no trace, and a press of 106 does not end the window.
    EXPECT_EQ(received, (std::vector<Message>{{WM_INITDIALOG, 0, 0},
                                              {WM_COMMAND, 106, 0},
                                              {WM_COMMAND, 101, 0},
                                              {WM_DESTROY, 0, 0}}));
}

TEST_F(DialogManagerTest, KeysAndCloseSendWhatWindowsSends)
{
    // The window has to survive five inputs in a row, and under OnCancel the first Esc would end
    // it.
    ending = Ends::Never;
    headless::OnDialog(IDD_MAIN, [](HWND window) {
        // The field has the focus and there is no default button.
        EXPECT_TRUE(headless::ClickInto(window, 111));
        EXPECT_TRUE(headless::PressEnter(window));
        EXPECT_TRUE(headless::PressEscape(window));
        EXPECT_TRUE(headless::CloseBox(window));
        EXPECT_TRUE(headless::AltF4(window));
        // Ends the window from the script, so the manager adds no WM_CLOSE of its own to the list.
        EndDialog(window, 0);
    });
    ShowDialog(IDD_MAIN);
    // Enter gives IDOK though the window has no such button. The close box and Alt+F4 both give
    // WM_CLOSE followed by IDCANCEL, while Esc gives IDCANCEL directly.
    EXPECT_EQ(received, (std::vector<Message>{{WM_INITDIALOG, 0, 0},
                                              {WM_COMMAND, IDOK, 0},
                                              {WM_COMMAND, IDCANCEL, 0},
                                              {WM_CLOSE, 0, 0},
                                              {WM_COMMAND, IDCANCEL, 0},
                                              {WM_CLOSE, 0, 0},
                                              {WM_COMMAND, IDCANCEL, 0},
                                              {WM_DESTROY, 0, 0}}));
}

// What a person does before pressing Enter, and the command Enter sends.
struct EnterCase {
    const char *label;
    // Runs inside the open window and sets up the focus, and in two cases a default button as
    // well.
    std::function<void(HWND)> before;
    WPARAM command;
};

class EnterTest : public DialogManagerTest,
                  public ::testing::WithParamInterface<EnterCase>
{
};

TEST_P(EnterTest, PressesTheFocusedButtonElseTheDefaultElseGivesIdOk)
{
    ending = Ends::Never;
    headless::OnDialog(IDD_MAIN, [](HWND window) {
        GetParam().before(window);
        // Throws away WM_INITDIALOG and anything the preparation sent, such as the click on 103,
        // so the first entry left is the one from Enter.
        received.clear();
        EXPECT_TRUE(headless::PressEnter(window));
        EndDialog(window, 0);
    });
    ShowDialog(IDD_MAIN);
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received[0], (Message{WM_COMMAND, GetParam().command, 0}));
}

// A template of the program has no default push button; a window can be
// given one to see the rule.
void MakeDefault(HWND window, int id)
{
    // The headless HWND points to a structure with its controls, so their kind can be changed in
    // place. An id that is not found changes nothing.
    for (DialogControl &control : window->controls)
        if (control.id == id)
            control.kind = ControlKind::DefaultPushButton;
}

// The tab stops begin 106, 101, 102, so 106 has the focus at the start and one Tab leads to 101.
// ClickedButton shows that a press also moves the focus.
INSTANTIATE_TEST_SUITE_P(
    Focus, EnterTest,
    ::testing::Values(
        EnterCase{"FirstTabStopAtTheStart", [](HWND) {}, 106},
        EnterCase{"AfterTab", [](HWND w) { headless::PressTab(w); }, 101},
        EnterCase{"ClickedButton",
                  [](HWND w) { headless::Press(w, 103); }, 103},
        EnterCase{"FieldWithNoDefault",
                  [](HWND w) { headless::ClickInto(w, 111); }, IDOK},
        EnterCase{"FieldWithADefault",
                  [](HWND w) {
                      MakeDefault(w, 102);
                      headless::ClickInto(w, 111);
                  },
                  102},
        EnterCase{"ButtonOverTheDefault",
                  [](HWND w) {
                      // The focus moves from 106 to 101, so Enter must give 101 although 102 is
                      // the default.
                      MakeDefault(w, 102);
                      headless::PressTab(w);
                  },
                  101}),
    [](const ::testing::TestParamInfo<EnterCase> &info) {
        return std::string(info.param.label);
    });

TEST_F(DialogManagerTest, TabGoesRoundTheTabStopsInTemplateOrder)
{
    headless::OnDialog(IDD_MAIN, [](HWND window) {
        std::vector<int> forwards, backwards;
        // Seven steps over six tab stops, so the last entry shows the way round. The focus is
        // noted before each Tab, which leaves it on 101 after the loop, where the backward walk
        // starts.
        for (int i = 0; i < 7; ++i) {
            forwards.push_back(headless::Focused(window));
            headless::PressTab(window);
        }
        for (int i = 0; i < 7; ++i) {
            backwards.push_back(headless::Focused(window));
            headless::PressShiftTab(window);
        }
        // The field is no tab stop: clicked into, Tab leaves it for the
        // next one after it, Shift+Tab for the one before, going round.
        EXPECT_EQ(forwards, (std::vector<int>{106, 101, 102, 103, 104, 105,
                                              106}));
        EXPECT_EQ(backwards, (std::vector<int>{101, 106, 105, 104, 103, 102,
                                               101}));
        headless::ClickInto(window, 111);
        headless::PressTab(window);
        // In the circle of controls the field lies between 105 and 106, so Tab leads to 106 and
        // Shift+Tab to 105.
        EXPECT_EQ(headless::Focused(window), 106);
        headless::ClickInto(window, 111);
        headless::PressShiftTab(window);
        EXPECT_EQ(headless::Focused(window), 105);
        // Group boxes take no focus.
        EXPECT_FALSE(headless::ClickInto(window, 181));
        // A refused click leaves the focus where it was.
        EXPECT_EQ(headless::Focused(window), 105);
        headless::Press(window, 101);
    });
    ShowDialog(IDD_MAIN);
}

TEST_F(DialogManagerTest, TypingReplacesTheFieldAndNotifiesAChange)
{
    headless::OnDialog(IDD_MAIN, [](HWND window) {
        EXPECT_TRUE(headless::Type(window, 111, "report.txt"));
        EXPECT_EQ(headless::Text(window, 111), "report.txt");
        // The same text again changes nothing, and says nothing.
        EXPECT_TRUE(headless::Type(window, 111, "report.txt"));
        EXPECT_FALSE(headless::Type(window, 106, "x")); // a button
        EXPECT_EQ(headless::Text(window, 106), "Open");
        headless::Press(window, 101);
    });
    ShowDialog(IDD_MAIN);
    // The notification code of an edit field that has changed. It travels in the high word above
    // the control's id, so field 111 sends 0x0300006F.
    const WPARAM editChanged = 0x0300;
    // The text was typed twice, but there is a single change message, as the second time left the
    // field as it was.
    EXPECT_EQ(received, (std::vector<Message>{
                            {WM_INITDIALOG, 0, 0},
                            {WM_COMMAND, (editChanged << 16) | 111, 0},
                            {WM_COMMAND, 101, 0},
                            {WM_DESTROY, 0, 0}}));
}

TEST_F(DialogManagerTest, ReadOnlyFieldCannotBeTypedInto)
{
    headless::OnDialog(IDD_ABOUT, [](HWND window) {
        // Being read-only stops the person and not the program: WM_SETTEXT still fills the field.
        SendDlgItemMessageA(window, 111, WM_SETTEXT, 0, (LPARAM) "licence");
        EXPECT_FALSE(headless::Type(window, 111, "changed"));
        EXPECT_EQ(headless::Text(window, 111), "licence");
        headless::Press(window, 101);
    });
    ShowDialog(IDD_ABOUT);
}

struct TextCopyCase {
    // Counts the terminating zero, which count does not: a buffer of 4 holds "abc" and reports 3.
    WPARAM bufferSize;
    LRESULT count;
    // Null marks the case in which the buffer must stay untouched, as opposed to an empty string
    // written into it.
    const char *copied;
};

class FieldTextTest : public DialogManagerTest,
                      public ::testing::WithParamInterface<TextCopyCase>
{
};

TEST_P(FieldTextTest, GetTextCopiesWhatFitsWithAZero)
{
    const TextCopyCase c = GetParam();
    headless::OnDialog(IDD_MAIN, [&](HWND window) {
        EXPECT_EQ(
            SendDlgItemMessageA(window, 111, WM_SETTEXT, 0, (LPARAM) "abcdef"),
            TRUE);
        EXPECT_EQ(SendDlgItemMessageA(window, 111, WM_GETTEXTLENGTH, 0, 0), 6);
        // Larger than the biggest size tested, 14, so the byte behind the copied text can be
        // looked at in each case.
        char buffer[16];
        // The filler makes any byte that was written stand out.
        memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(SendDlgItemMessageA(window, 111, WM_GETTEXT, c.bufferSize,
                                      (LPARAM)buffer),
                  c.count);
        if (c.copied == nullptr) {
            EXPECT_EQ(buffer[0], '#'); // a zero-sized buffer is not touched
        } else {
            EXPECT_STREQ(buffer, c.copied);
            // The byte after the zero must be untouched. With size 4, "abc" and its zero fill
            // bytes 0 to 3, and byte 4 is still '#'; with size 14 this also shows that the rest is
            // not padded.
            EXPECT_EQ(buffer[strlen(c.copied) + 1], '#');
        }
        headless::Press(window, 101);
    });
    ShowDialog(IDD_MAIN);
}

// The field's text has six characters, so size 6 loses the last one to the zero and 7 is the first
// to hold it whole. Size 1 has room for the zero alone.
INSTANTIATE_TEST_SUITE_P(Sizes, FieldTextTest,
                         ::testing::Values(TextCopyCase{0, 0, nullptr},
                                           TextCopyCase{1, 0, ""},
                                           TextCopyCase{4, 3, "abc"},
                                           TextCopyCase{6, 5, "abcde"},
                                           TextCopyCase{7, 6, "abcdef"},
                                           TextCopyCase{14, 6, "abcdef"}));

TEST_F(DialogManagerTest, SetTextOfNothingEmptiesAndUnknownControlsAnswerZero)
{
    headless::OnDialog(IDD_MAIN, [](HWND window) {
        SendDlgItemMessageA(window, 111, WM_SETTEXT, 0, (LPARAM) "x");
        // A null pointer as the text empties the field, which the "x" before it makes visible.
        SendDlgItemMessageA(window, 111, WM_SETTEXT, 0, 0);
        EXPECT_EQ(headless::Text(window, 111), "");
        char buffer[8] = "keep";
        EXPECT_EQ(SendDlgItemMessageA(window, 999, WM_GETTEXT, sizeof buffer,
                                      (LPARAM)buffer),
                  0);
        // A control that does not exist must leave the caller's buffer alone, without even an
        // empty string written to it.
        EXPECT_STREQ(buffer, "keep");
        EXPECT_EQ(SendDlgItemMessageA(window, 999, WM_SETTEXT, 0, (LPARAM) "y"),
                  0);
        headless::Press(window, 101);
    });
    ShowDialog(IDD_MAIN);
}

TEST_F(DialogManagerTest, SmallIconIsTheLoadedIconsNumber)
{
    headless::OnDialog(IDD_MAIN, [](HWND window) {
        // Before any WM_SETICON the number is 0, and the first WM_SETICON likewise answers 0, as
        // there is no icon to replace.
        EXPECT_EQ(headless::SmallIcon(window), 0);
        HICON arrow = LoadIconA(Instance, MAKEINTRESOURCEA(IDI_MAIN));
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(SendMessageA(window, WM_SETICON, ICON_SMALL, (LPARAM)arrow),
                  0);
        // Reads back the resource number and not the handle, so tests can compare it with the
        // program's constants.
        EXPECT_EQ(headless::SmallIcon(window), IDI_MAIN);
        HICON sign = LoadIconA(Instance, MAKEINTRESOURCEA(IDI_OPTIONS));
        // WM_SETICON answers with the icon it replaces.
        EXPECT_EQ(SendMessageA(window, WM_SETICON, ICON_SMALL, (LPARAM)sign),
                  (LRESULT)arrow);
        EXPECT_EQ(headless::SmallIcon(window), IDI_OPTIONS);
        // The big icon is another one.
        SendMessageA(window, WM_SETICON, ICON_BIG, (LPARAM)arrow);
        EXPECT_EQ(headless::SmallIcon(window), IDI_OPTIONS);
        headless::Press(window, 101);
    });
    ShowDialog(IDD_MAIN);
}

TEST_F(DialogManagerTest, IconsNeedTheProgramsInstance)
{
    // Without one Windows looks among its own icons: 201 is not there.
    EXPECT_EQ(LoadIconA(NULL, MAKEINTRESOURCEA(IDI_MAIN)), nullptr);
    EXPECT_NE(LoadIconA(Instance, MAKEINTRESOURCEA(IDI_MAIN)), nullptr);
}

TEST_F(DialogManagerTest, ResetForgetsScriptsRecordsAndFaults)
{
    // Leaves a fault behind, so that the check after Reset has something to find gone.
    ShowDialog(999);
    // Would fail the test if it ran, so the last ShowDialog proves that Reset dropped it.
    headless::OnDialog(IDD_ABOUT, [](HWND) { ADD_FAILURE() << "forgotten"; });
    headless::Reset();
    EXPECT_TRUE(headless::Faults().empty());
    EXPECT_TRUE(headless::Dialogs().empty());
    // The window is now without a script, so it has to end on the manager's WM_CLOSE.
    ending = Ends::OnClose;
    ::testing::internal::CaptureStderr();
    ShowDialog(IDD_ABOUT);
    ::testing::internal::GetCapturedStderr();
}

} // namespace
