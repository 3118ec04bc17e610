// The Options window, opened from the main window: its four commands, the
// questions before three of them, and closing.

#include <stdio.h>

#include <fstream>
#include <functional>
#include <string>
#include <tuple>

#include "app/texts.h"
#include "keys/key_mask.h"
#include "keys/key_store.h"
#include "options/association.h"
#include "advapi32_commits.h"
#include "resources/resource_ids.h"
#include "tests/support/window_fixture.h"
#include "ui/main_dialog.h"

namespace {

// Drives the Options window through scripted headless dialogs and checks both the boxes shown and
// the state left in the registry, App and the configuration file. Tables of commands feed the
// parameterized tests, a row giving the button, the texts expected and, where needed, functions
// that prepare or read the state. Queued answers, observers and prepared files must be in place
// before RunOptions, because the script, the command and its boxes have all run by the time it
// returns. The checks after it read what was recorded on the way.
const UINT Question = MB_ICONQUESTION | MB_YESNO;

class OptionsWindowTest : public WindowTest {
protected:
    // Opens Options with the main window's button, as a person would, and
    // lets script use it.
    void RunOptions(std::function<void(HWND)> script)
    {
        // The tests read child_, mainEnabledDuring_ and mainUsableAfter_ after this call, not from
        // inside the script.
        RunOverMainWindow(IDC_MAIN_OPTIONS, IDD_OPTIONS, script);
    }

    // The boxes shown, each checked to belong to the Options window.
    std::vector<std::string> BoxesOfOptions() const { return BoxesOf(child_); }
};

TEST_F(OptionsWindowTest, OpensOverTheMainWindowWithItsIcon)
{
    RunOptions([](HWND options) {
        EXPECT_EQ(headless::SmallIcon(options), IDI_OPTIONS);
        EXPECT_EQ(headless::Caption(options),
                  "Kestrine by Thessik/OvK [Options]");
    });
    // Dialogs are recorded in the order they open, so 0 is the main window and 1 is Options. This
    // must be an ASSERT, as the lines below index the second record.
    ASSERT_EQ(headless::Dialogs().size(), 2u);
    EXPECT_EQ(headless::Dialogs()[1].templateId, IDD_OPTIONS);
    EXPECT_EQ(headless::Dialogs()[1].owner, main_);
    EXPECT_FALSE(mainEnabledDuring_);
    EXPECT_TRUE(mainUsableAfter_);
    EXPECT_TRUE(BoxTexts().empty());
}

// Judges the association by whether the extension's key opens for reading. A missing key and any
// other failure to open it both read as "absent".
std::string AssociationState()
{
    HKEY key = NULL;
    bool present = RegOpenKeyExA(HKEY_LOCAL_MACHINE, XorExtensionKey, 0,
                                 KEY_READ, &key) == ERROR_SUCCESS;
    if (present)
        RegCloseKey(key);
    return present ? "set" : "absent";
}

// App holds the key masked, and the XOR with KeyMask undoes that. Eight digits with leading zeros
// let a row compare the key as plain text.
std::string OwnerKey()
{
    char text[16];
    snprintf(text, sizeof text, "%08x", App.MaskedOwnerKey ^ KeyMask);
    return text;
}

// The three commands that ask first.
struct AskingCommand {
    // Forms the start of the test's name, so it must be unique in the table and hold letters,
    // digits or underscores alone.
    const char *label;
    int button;
    const char *question;
    const char *done;
    // Brings about a state that differs from afterYes, before the window opens.
    void (*prepare)();
    // Called before and after the command, so it must read the state without changing it.
    std::string (*observe)();
    const char *afterYes;
};

// googletest finds this through the argument's type and prints the label in failures in place of
// the struct's raw bytes.
void PrintTo(const AskingCommand &command, std::ostream *out)
{
    *out << command.label;
}

const AskingCommand AskingCommands[] = {
    {"LoadConf", IDC_OPTIONS_LOAD_CONF, TextAskLoadConf, TextConfLoaded,
     [] {
         // The four bytes are a little-endian DWORD: 44 33 22 11 loads as 0x11223344, which
         // OwnerKey prints as "11223344". The temporary stream closes at the end of the statement,
         // so the file is complete before the command reads it.
         std::ofstream("kestrine.conf", std::ios::binary)
             << std::string("\x44\x33\x22\x11", 4);
     },
     OwnerKey, "11223344"},
    {"SetAssociation", IDC_OPTIONS_SET_ASSOCIATION, TextAskSetAssociation,
     TextAssociationSet, [] {}, AssociationState, "set"},
    {"RemoveAssociation", IDC_OPTIONS_REMOVE_ASSOCIATION,
     TextAskRemoveAssociation, TextAssociationRemoved, [] { SetAssociation(); },
     AssociationState, "absent"},
};

class AskingCommandTest
    : public OptionsWindowTest,
      public ::testing::WithParamInterface<std::tuple<AskingCommand, int>> {
};

TEST_P(AskingCommandTest, RunsUnlessTheAnswerIsNo)
{
    const AskingCommand &command = std::get<0>(GetParam());
    const int answer = std::get<1>(GetParam());
    command.prepare();
    std::string before = command.observe();
    // Without this difference the Yes case would pass even if the command did nothing.
    ASSERT_NE(before, command.afterYes);
    // Queued ahead because the box is shown and answered while Press is still running.
    headless::QueueMessageBoxAnswer(answer);
    RunOptions([&](HWND options) {
        headless::Press(options, command.button);
        EXPECT_TRUE(headless::IsOpen(options));
    });

    std::vector<std::string> boxes = BoxesOfOptions();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0], command.question);
    EXPECT_EQ(headless::MessageBoxes()[0].flags, Question);
    // After No the question is the sole box and the observed state is the one from before.
    if (answer == IDNO) {
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_EQ(command.observe(), before);
    } else {
        // Yes, or a box that could not be shown (0), is consent.
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1], command.done);
        EXPECT_EQ(headless::MessageBoxes()[1].flags,
                  (UINT)MB_ICONINFORMATION);
        EXPECT_EQ(command.observe(), command.afterYes);
    }
}

// Three commands with three answers give nine tests. LoadConf with the answer 0 becomes
// LoadConfBoxFailed, for example.
INSTANTIATE_TEST_SUITE_P(
    Commands, AskingCommandTest,
    ::testing::Combine(::testing::ValuesIn(AskingCommands),
                       ::testing::Values(IDNO, IDYES, 0)),
    [](const ::testing::TestParamInfo<std::tuple<AskingCommand, int>> &info) {
        int answer = std::get<1>(info.param);
        return std::string(std::get<0>(info.param).label) +
               (answer == IDNO ? "AnsweredNo"
                               : answer == IDYES ? "AnsweredYes" : "BoxFailed");
    });

// An association command the registry refuses, set up so after the start.
struct RefusedCommand {
    const char *label;
    int button;
    // Runs after the fixture has started the program and before the window opens, so the start
    // itself meets a sound registry.
    void (*refuse)(const TempFolder &folder);
    const char *refused;
};

void PrintTo(const RefusedCommand &command, std::ostream *out)
{
    *out << command.label;
}

const RefusedCommand RefusedCommands[] = {
    {"SetAssociation", IDC_OPTIONS_SET_ASSOCIATION,
     [](const TempFolder &folder) {
         // A plain file where the registry's folder should be.
         rename(folder.Path("config/kestrine").c_str(),
                folder.Path("config/moved").c_str());
         // Works because the rename has freed the name; a plain file cannot be written over an
         // existing folder.
         folder.Write("config/kestrine", "not a folder");
     },
     TextAssociationNotSet},
    {"RemoveAssociation", IDC_OPTIONS_REMOVE_ASSOCIATION,
     [](const TempFolder &) {
         // Someone else's key below the open command keeps it in place.
         SetAssociation();
         HKEY key = NULL;
         DWORD disposition = 0;
         // The compiler joins the key's name with "\\Other", so XorFileOpenCommandKey has to
         // remain a string literal macro.
         RegCreateKeyExA(HKEY_LOCAL_MACHINE,
                         XorFileOpenCommandKey "\\Other", 0, NULL, 0,
                         KEY_ALL_ACCESS, NULL, &key, &disposition);
         RegCloseKey(key);
     },
     TextAssociationNotRemoved},
};

class RefusedCommandTest
    : public OptionsWindowTest,
      public ::testing::WithParamInterface<RefusedCommand> {
};

// No answer is queued, so the question gets the harness's default, which must count as consent:
// the refusal is expected as the second box.
TEST_P(RefusedCommandTest, SaysSoInsteadOfSuccess)
{
    GetParam().refuse(folder_);
    RunOptions([](HWND options) {
        headless::Press(options, GetParam().button);
        EXPECT_TRUE(headless::IsOpen(options));
    });
    std::vector<std::string> boxes = BoxesOfOptions();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1], GetParam().refused);
    EXPECT_EQ(headless::MessageBoxes()[1].flags, (UINT)MB_ICONWARNING);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, RefusedCommandTest, ::testing::ValuesIn(RefusedCommands),
    [](const ::testing::TestParamInfo<RefusedCommand> &info) {
        return std::string(info.param.label);
    });

// The cursor while the registry commits an association command, as the
// desktop's files follow that commit on Linux and take seconds.
HCURSOR CursorAtCommit = NULL;
// Set by the test for its row and handed back by the observer. ERROR_ACCESS_DENIED makes the
// commit fail.
LONG CommitResult = ERROR_SUCCESS;

// Called during the commit, the one moment when the wait cursor can be seen from outside. It keeps
// the cursor in a global for the test to compare once the window has closed.
LONG NoteCursorAtCommit(const registry::CommitView &,
                        const registry::CommitView &)
{
    CursorAtCommit = headless::CurrentCursor();
    return CommitResult;
}

struct SlowAssociation {
    const char *label;
    int button;
    LONG commitResult;
    const char *outcome;
};

void PrintTo(const SlowAssociation &command, std::ostream *out)
{
    *out << command.label;
}

class SlowAssociationTest
    : public OptionsWindowTest,
      public ::testing::WithParamInterface<SlowAssociation> {
protected:
    // The observer outlives the test object, so it has to be taken off here or later tests would
    // get it too. It goes before the base class cleans up, and googletest calls this even after a
    // failed ASSERT.
    void TearDown() override
    {
        registry::SetCommitObserver(nullptr);
        OptionsWindowTest::TearDown();
    }
};

TEST_P(SlowAssociationTest, ShowsTheWaitCursorUntilTheOutcome)
{
    // There must be something to remove. This comes before the observer is installed, so its own
    // commit is neither noted nor refused.
    if (GetParam().button == IDC_OPTIONS_REMOVE_ASSOCIATION) {
        ASSERT_TRUE(SetAssociation());
    }
    HCURSOR arrow = LoadCursorA(NULL, IDC_ARROW);
    SetCursor(arrow);
    // Clears what an earlier case left, so a commit that did not happen cannot pass as one with
    // the wait cursor.
    CursorAtCommit = NULL;
    CommitResult = GetParam().commitResult;
    registry::SetCommitObserver(NoteCursorAtCommit);
    headless::QueueMessageBoxAnswer(IDYES);
    RunOptions([](HWND options) {
        headless::Press(options, GetParam().button);
    });
    // Loading a system cursor again gives the same shared handle, so handles can be compared
    // directly.
    EXPECT_EQ(CursorAtCommit, LoadCursorA(NULL, IDC_WAIT));
    // The cursor from before the command must be back, after a refused commit as well as a good
    // one.
    EXPECT_EQ(headless::CurrentCursor(), arrow);
    std::vector<std::string> boxes = BoxesOfOptions();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1], GetParam().outcome);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, SlowAssociationTest,
    ::testing::Values(
        SlowAssociation{"Set", IDC_OPTIONS_SET_ASSOCIATION, ERROR_SUCCESS,
                        TextAssociationSet},
        SlowAssociation{"SetRefused", IDC_OPTIONS_SET_ASSOCIATION,
                        ERROR_ACCESS_DENIED, TextAssociationNotSet},
        SlowAssociation{"Remove", IDC_OPTIONS_REMOVE_ASSOCIATION,
                        ERROR_SUCCESS, TextAssociationRemoved},
        SlowAssociation{"RemoveRefused", IDC_OPTIONS_REMOVE_ASSOCIATION,
                        ERROR_ACCESS_DENIED, TextAssociationNotRemoved}),
    [](const ::testing::TestParamInfo<SlowAssociation> &info) {
        return std::string(info.param.label);
    });

TEST_F(OptionsWindowTest, MakeConfFileOverwritesWithoutAQuestion)
{
    // As long as the key's four bytes, so the file's size alone would not show whether it was
    // rewritten.
    folder_.Write("work/kestrine.conf", "zzzz");
    RunOptions([](HWND options) {
        headless::Press(options, IDC_OPTIONS_MAKE_CONF);
    });
    // One box in the whole list also proves that no question came first.
    EXPECT_EQ(BoxesOfOptions(), std::vector<std::string>{TextConfSaved});
    EXPECT_EQ(headless::MessageBoxes()[0].flags, (UINT)MB_ICONINFORMATION);
    DWORD key = App.MaskedOwnerKey ^ KeyMask;
    // The file holds the unmasked key as the raw bytes of a DWORD, the same form the LoadConf row
    // writes.
    EXPECT_EQ(folder_.Read("work/kestrine.conf"),
              std::string((const char *)&key, 4));
}

class OptionsClosingTest : public OptionsWindowTest,
                           public ::testing::WithParamInterface<CloseWay> {
};

TEST_P(OptionsClosingTest, ReturnsToTheMainWindow)
{
    RunOptions([](HWND options) {
        EXPECT_TRUE(GetParam().close(options));
        EXPECT_FALSE(headless::IsOpen(options));
    });
    EXPECT_TRUE(mainUsableAfter_);
    EXPECT_TRUE(BoxTexts().empty());
}

// Alt+F4 and the close box must work although Esc does not, so the window cannot leave closing to
// the cancel command that both would otherwise lead to.
INSTANTIATE_TEST_SUITE_P(
    Ways, OptionsClosingTest,
    ::testing::Values(
        CloseWay{"Quit",
                 [](HWND w) { return headless::Press(w, IDC_OPTIONS_QUIT); }},
        CloseWay{"CloseBox", headless::CloseBox},
        CloseWay{"AltF4", headless::AltF4}),
    CloseWayName);

// Every control that takes the focus is a button: Enter presses the
// focused one.
TEST_F(OptionsWindowTest, EscDoesNothingAndEnterPressesTheFocusedButton)
{
    RunOptions([](HWND options) {
        headless::PressEscape(options);
        EXPECT_TRUE(headless::IsOpen(options));
        headless::PressShiftTab(options); // from the first to Quit
        EXPECT_EQ(headless::Focused(options), IDC_OPTIONS_QUIT);
        // Quit has the focus after going backwards round the tab stops, so Enter closes the window
        // through that button.
        headless::PressEnter(options);
        EXPECT_FALSE(headless::IsOpen(options));
    });
    EXPECT_TRUE(BoxTexts().empty());
}

} // namespace
