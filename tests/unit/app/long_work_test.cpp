// Long work as the main window shows it: the wait cursor, the percentage in
// the caption once the work has run for about a second, the plain caption
// and the old cursor back at the end, and no command taken meanwhile.

#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/long_work.h"
#include "app/texts.h"
#include "cipher/file_cipher.h"
#include "resources/resource_ids.h"
#include "tests/support/child_process.h"
#include "tests/support/driven_clock.h"
#include "tests/support/window_fixture.h"

namespace {

const unsigned long long GiB = 1ull << 30;

class LongWorkTest : public WindowTest {
protected:
    void TearDown() override
    {
        UseSystemTickCount();
        WindowTest::TearDown();
    }

    // The captions the main window was given, oldest first.
    std::vector<std::string> CaptionsOfMain() const
    {
        std::vector<std::string> captions;
        for (const auto &record : headless::CaptionsSet()) {
            EXPECT_EQ(record.window, main_);
            captions.push_back(record.caption);
        }
        return captions;
    }
};

std::string WithPercent(const char *percent)
{
    return std::string(AppCaption " - ") + percent + " %";
}

struct ProgressCase {
    const char *label;
    unsigned long long done;
    unsigned long long total;
    const char *shown;
};

void PrintTo(const ProgressCase &c, std::ostream *out)
{
    *out << c.label;
}

class ProgressCaptionTest
    : public LongWorkTest,
      public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(ProgressCaptionTest, CaptionShowsTheWholePercentDone)
{
    const ProgressCase &c = GetParam();
    RunMainWindow([&](HWND window) {
        DriveTickCount(10000, 0);
        BeginLongWork(window);
        DriveTickCount(11000, 0);
        ShowLongWorkProgress(c.done, c.total);
        EXPECT_EQ(headless::Caption(window), WithPercent(c.shown));
        EndLongWork();
        EXPECT_EQ(headless::Caption(window), AppCaption);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ProgressCaptionTest,
    ::testing::Values(
        ProgressCase{"nothing_yet", 0, 1000, "0"},
        ProgressCase{"a_third_and_more", 370, 1000, "37"},
        ProgressCase{"rounded_down_not_up", 999, 1000, "99"},
        ProgressCase{"all", 1000, 1000, "100"},
        ProgressCase{"an_empty_file", 0, 0, "100"},
        // Sizes past 4 GiB whose low 32 bits alone would say otherwise.
        ProgressCase{"four_of_five_gib", 4 * GiB, 5 * GiB, "80"},
        ProgressCase{"a_byte_short_of_six_gib", 6 * GiB - 1, 6 * GiB, "99"},
        ProgressCase{"past_the_largest_file", 1ull << 63, ~0ull, "50"},
        ProgressCase{"a_byte_short_past_it", 1ull << 62, (1ull << 62) + 1,
                     "99"}),
    [](const ::testing::TestParamInfo<ProgressCase> &info) {
        return std::string(info.param.label);
    });

struct StartCase {
    const char *label;
    DWORD startTick;
};

class ProgressDelayTest : public LongWorkTest,
                          public ::testing::WithParamInterface<StartCase> {};

TEST_P(ProgressDelayTest, CaptionStaysPlainForTheFirstSecond)
{
    const DWORD start = GetParam().startTick;
    RunMainWindow([&](HWND window) {
        DriveTickCount(start, 0);
        BeginLongWork(window);
        DriveTickCount(start + 999, 0);
        ShowLongWorkProgress(100, 1000);
        EXPECT_EQ(headless::Caption(window), AppCaption);
        DriveTickCount(start + 1000, 0);
        ShowLongWorkProgress(200, 1000);
        EXPECT_EQ(headless::Caption(window), WithPercent("20"));
        EndLongWork();
    });
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, ProgressDelayTest,
    ::testing::Values(StartCase{"some_time_after_start", 5000},
                      // The clock wraps to zero within that second.
                      StartCase{"just_before_the_clock_wraps", 0xFFFFFE00u}),
    [](const ::testing::TestParamInfo<StartCase> &info) {
        return std::string(info.param.label);
    });

TEST_F(LongWorkTest, ShortWorkNeverTouchesTheCaption)
{
    RunMainWindow([](HWND window) {
        DriveTickCount(700, 0);
        BeginLongWork(window);
        ShowLongWorkProgress(500, 1000);
        ShowLongWorkProgress(1000, 1000);
        EndLongWork();
    });
    EXPECT_TRUE(CaptionsOfMain().empty());
}

TEST_F(LongWorkTest, CaptionChangesOnlyWhenThePercentDoes)
{
    RunMainWindow([](HWND window) {
        DriveTickCount(0, 0);
        BeginLongWork(window);
        DriveTickCount(2000, 0);
        for (unsigned long long done : {370, 371, 379, 380, 380, 1000})
            ShowLongWorkProgress(done, 1000);
        EndLongWork();
    });
    EXPECT_EQ(CaptionsOfMain(),
              (std::vector<std::string>{WithPercent("37"), WithPercent("38"),
                                        WithPercent("100"), AppCaption}));
}

// The work that fails midway ends the same way as the one that succeeds.
TEST_F(LongWorkTest, EndMidwayGivesEverythingBack)
{
    HCURSOR arrow = LoadCursorA(NULL, IDC_ARROW);
    HCURSOR wait = LoadCursorA(NULL, IDC_WAIT);
    ASSERT_NE(arrow, (HCURSOR)NULL);
    ASSERT_NE(wait, (HCURSOR)NULL);
    ASSERT_NE(arrow, wait);
    RunMainWindow([&](HWND window) {
        SetCursor(arrow);
        DriveTickCount(0, 400); // each look at the clock: 0.4 s on
        BeginLongWork(window);
        EXPECT_EQ(headless::CurrentCursor(), wait);
        for (unsigned long long done = 0; done <= 6 * GiB; done += GiB)
            ShowLongWorkProgress(done, 15 * GiB);
        EXPECT_EQ(headless::Caption(window), WithPercent("40"));
        EXPECT_EQ(headless::CurrentCursor(), wait);
        EndLongWork();
        EXPECT_EQ(headless::Caption(window), AppCaption);
        EXPECT_EQ(headless::CurrentCursor(), arrow);
    });
}

TEST_F(LongWorkTest, WorkWithoutOwnerShowsOnlyTheCursor)
{
    HCURSOR arrow = LoadCursorA(NULL, IDC_ARROW);
    SetCursor(arrow);
    DriveTickCount(0, 5000);
    BeginLongWork(NULL);
    EXPECT_EQ(headless::CurrentCursor(), LoadCursorA(NULL, IDC_WAIT));
    ShowLongWorkProgress(1, 2);
    EndLongWork();
    EXPECT_EQ(headless::CurrentCursor(), arrow);
    EXPECT_TRUE(headless::CaptionsSet().empty());
}

// A failure before the work began may still end it: nothing it did not
// change is put back.
TEST_F(LongWorkTest, EndWithoutBeginChangesNothing)
{
    HCURSOR arrow = LoadCursorA(NULL, IDC_ARROW);
    RunMainWindow([&](HWND window) {
        SetCursor(arrow);
        DriveTickCount(0, 5000);
        ShowLongWorkProgress(1, 2);
        EndLongWork();
        EXPECT_EQ(headless::CurrentCursor(), arrow);
        EXPECT_EQ(headless::Caption(window), AppCaption);
    });
    EXPECT_TRUE(CaptionsOfMain().empty());
}

// Commands that reach the window while the work runs, by ways other than
// the keys and clicks it drops, start nothing and do not close it: the
// close box only asks whether to stop; the same ones work again once it is
// over.
TEST_F(LongWorkTest, MainWindowTakesNoCommandDuringTheWork)
{
    folder_.Write("work/plain.txt", CountingBytes(1000));
    RunMainWindow([this](HWND window) {
        headless::Type(window, IDC_MAIN_FILENAME, "plain.txt");
        BeginLongWork(window);
        headless::Press(window, IDC_MAIN_CIPHER);
        headless::Press(window, IDC_MAIN_OPTIONS);
        headless::Press(window, IDC_MAIN_QUIT);
        headless::QueueMessageBoxAnswer(IDNO);
        headless::CloseBox(window);
        EXPECT_TRUE(headless::IsOpen(window));
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{TextAskStopWork});
        EXPECT_FALSE(folder_.Exists("work/plain.txt.xor"));
        EndLongWork();
        EXPECT_FALSE(LongWorkWasStopped());
        headless::ClearMessageBoxes();
        headless::Press(window, IDC_MAIN_CIPHER);
    });
    EXPECT_EQ(BoxesOf(main_), std::vector<std::string>{TextCiphered});
    EXPECT_EQ(headless::Dialogs().size(), 1u); // no Options window
}

// --- Asking to stop -------------------------------------------------------

// The ways a person asks to stop, as they reach the work: a key or a press
// on the close box that the system draws waits in the queue; a window
// manager's close box comes as WM_CLOSE, posted by the Linux display, sent
// on Windows.
struct StopWay {
    const char *label;
    UINT message;
    WPARAM wParam;
    bool sent; // to the window at once, rather than posted
};

const StopWay StopWays[] = {
    {"esc", WM_KEYDOWN, VK_ESCAPE, false},
    {"close_box_drawn_by_the_system", WM_NCLBUTTONDOWN, HTCLOSE, false},
    {"close_box_of_a_window_manager_posted", WM_CLOSE, 0, false},
    {"close_box_of_a_window_manager_sent", WM_CLOSE, 0, true},
};

void AskToStop(HWND window, const StopWay &way)
{
    if (way.sent)
        SendMessageA(window, way.message, way.wParam, 0);
    else
        PostMessageA(window, way.message, way.wParam, 0);
}

struct StopCase {
    StopWay way;
    int answer;
};

void PrintTo(const StopCase &c, std::ostream *out)
{
    *out << c.way.label << (c.answer == IDYES ? " yes" : " no");
}

class StopQuestionTest : public LongWorkTest,
                         public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopQuestionTest, AsksOnceAndStopsOnlyOnYes)
{
    const StopCase &c = GetParam();
    bool goesOn = false;
    RunMainWindow([&](HWND window) {
        BeginLongWork(window);
        headless::QueueMessageBoxAnswer(c.answer);
        AskToStop(window, c.way);
        goesOn = ShowLongWorkProgress(1, 2);
        // Once answered, the next step does not ask again.
        EXPECT_EQ(ShowLongWorkProgress(1, 2), goesOn);
        EXPECT_TRUE(headless::IsOpen(window));
        EndLongWork();
    });
    ExpectOnlyBox(main_, TextAskStopWork, MB_ICONQUESTION | MB_YESNO);
    EXPECT_EQ(goesOn, c.answer == IDNO);
    EXPECT_EQ(LongWorkWasStopped(), c.answer == IDYES);
}

std::vector<StopCase> StopCases()
{
    std::vector<StopCase> cases;
    for (const StopWay &way : StopWays)
        for (int answer : {IDYES, IDNO})
            cases.push_back({way, answer});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, StopQuestionTest, ::testing::ValuesIn(StopCases()),
    [](const ::testing::TestParamInfo<StopCase> &info) {
        return std::string(info.param.way.label) +
               (info.param.answer == IDYES ? "_yes" : "_no");
    });

// Every other key and click is still dropped, Alt+F4 and a press on the
// caption included, and asks nothing.
TEST_F(LongWorkTest, OtherKeysAndClicksAskNothing)
{
    const MSG others[] = {
        {NULL, WM_KEYDOWN, 'A', 0, 0, {0, 0}},
        {NULL, WM_KEYDOWN, 0x0D /* Enter */, 0, 0, {0, 0}},
        {NULL, 0x0104 /* WM_SYSKEYDOWN */, 0x73 /* F4 */, 0, 0, {0, 0}},
        {NULL, 0x0201 /* WM_LBUTTONDOWN */, 0, 0, 0, {0, 0}},
        {NULL, WM_NCLBUTTONDOWN, 2 /* HTCAPTION */, 0, 0, {0, 0}},
    };
    RunMainWindow([&](HWND window) {
        BeginLongWork(window);
        for (const MSG &other : others)
            PostMessageA(window, other.message, other.wParam, other.lParam);
        EXPECT_TRUE(ShowLongWorkProgress(1, 2));
        EndLongWork();
    });
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_FALSE(LongWorkWasStopped());
}

// While the question is open the work waits, and a second request to stop,
// the window manager's close box pressed meanwhile, opens no second
// question; the answer to the one question counts.
TEST_F(LongWorkTest, ASecondRequestWhileTheQuestionIsOpenAsksNothing)
{
    bool askedInsideTheStep = false;
    RunMainWindow([&](HWND window) {
        headless::WhileMessageBoxShows([&](const headless::MessageBoxRecord &) {
            SendMessageA(window, WM_CLOSE, 0, 0);
            askedInsideTheStep = true;
        });
        headless::QueueMessageBoxAnswer(IDNO);
        BeginLongWork(window);
        PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0);
        EXPECT_TRUE(ShowLongWorkProgress(1, 2));
        EXPECT_TRUE(askedInsideTheStep);
        EndLongWork();
    });
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{TextAskStopWork});
    EXPECT_FALSE(LongWorkWasStopped());
}

// A held Esc repeats: the repeats that waited behind the first are
// answered with it, and ask nothing more.
TEST_F(LongWorkTest, RepeatsOfAHeldEscAskOnce)
{
    RunMainWindow([&](HWND window) {
        BeginLongWork(window);
        for (int repeat = 0; repeat < 3; ++repeat)
            PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0);
        headless::QueueMessageBoxAnswer(IDNO);
        EXPECT_TRUE(ShowLongWorkProgress(1, 2));
        EndLongWork();
    });
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{TextAskStopWork});
}

// A request that comes once the work has done its last step has nothing
// left to stop, and asks nothing; outside long work nothing asks either.
TEST_F(LongWorkTest, RequestAtTheEndOrOutsideTheWorkAsksNothing)
{
    RunMainWindow([&](HWND window) {
        AskToStopLongWork();
        BeginLongWork(window);
        PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0);
        PostMessageA(window, WM_CLOSE, 0, 0);
        EndLongWork();
        EXPECT_TRUE(headless::IsOpen(window));
        AskToStopLongWork();
    });
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_FALSE(LongWorkWasStopped());
}

// --- Through the main window's own commands ------------------------------

// Ciphers a file whose output, header and all, fills ten windows, as a
// person would, "Cipher !" pressed, with a clock that runs on by clockStep
// at each look.
class WorkThroughWindowTest : public LongWorkTest {
protected:
    static const DWORD WindowBytes = 64 * 1024;
    static const int Windows = 10;
    static const DWORD PlainBytes = Windows * WindowBytes - 8;

    void SetUp() override
    {
        LongWorkTest::SetUp();
        folder_.Write("work/large.bin", CountingBytes(PlainBytes));
    }

    void CipherThroughTheWindow(DWORD clockStep)
    {
        WorkThroughTheWindow("large.bin", IDC_MAIN_CIPHER, clockStep);
    }

    // Types the name and presses the button, as a person would.
    void WorkThroughTheWindow(const char *name, int button, DWORD clockStep)
    {
        App.Files.WindowBytes = WindowBytes;
        App.Files.BufferBytes = 4096;
        // One thread unless a test asks for more, so that the progress is
        // told after every window.
        App.Files.WorkerCount = workers_;
        arrow_ = LoadCursorA(NULL, IDC_ARROW);
        RunMainWindow([&](HWND window) {
            SetCursor(arrow_);
            DriveTickCount(0, clockStep);
            headless::Type(window, IDC_MAIN_FILENAME, name);
            headless::Press(window, button);
            cursorAfter_ = headless::CurrentCursor();
        });
    }

    // Esc is pressed while the work lets the windows repaint for the nth
    // time, and the question it asks is answered so.
    static void PressEscapeDuringTheWork(int repaint, int answer)
    {
        repaintsBeforeEscape_ = repaint;
        headless::QueueMessageBoxAnswer(answer);
        headless::WhileDrawingPending(EscapeInTime);
    }

    // The percentages shown, in turn; fails on any other caption but the
    // plain one, which must come last.
    std::vector<int> PercentagesShown() const
    {
        std::vector<std::string> captions = CaptionsOfMain();
        EXPECT_FALSE(captions.empty());
        if (captions.empty())
            return {};
        EXPECT_EQ(captions.back(), AppCaption);
        const std::string prefix = AppCaption " - ";
        std::vector<int> percents;
        for (size_t i = 0; i + 1 < captions.size(); ++i) {
            const std::string &caption = captions[i];
            EXPECT_EQ(caption.compare(0, prefix.size(), prefix), 0) << caption;
            percents.push_back(atoi(caption.c_str() + prefix.size()));
            std::string number = std::to_string(percents.back());
            EXPECT_EQ(caption, WithPercent(number.c_str()));
        }
        return percents;
    }

    HCURSOR arrow_ = NULL;
    HCURSOR cursorAfter_ = NULL;
    DWORD workers_ = 1;

private:
    static void EscapeInTime()
    {
        if (repaintsBeforeEscape_ > 0 && --repaintsBeforeEscape_ == 0)
            PostMessageA(App.LongWork.Owner, WM_KEYDOWN, VK_ESCAPE, 0);
    }

    static int repaintsBeforeEscape_;
};

int WorkThroughWindowTest::repaintsBeforeEscape_ = 0;

TEST_F(WorkThroughWindowTest, CaptionRisesToAHundredThenComesBackPlain)
{
    // 0.3 s a window: the caption first shows once four have been done.
    CipherThroughTheWindow(300);
    EXPECT_EQ(PercentagesShown(),
              (std::vector<int>{40, 50, 60, 70, 80, 90, 100}));
    EXPECT_EQ(BoxesOf(main_), std::vector<std::string>{TextCiphered});
    EXPECT_EQ(cursorAfter_, arrow_);
    EXPECT_EQ(folder_.Size("work/large.bin.xor"), Windows * WindowBytes);
}

// Work that ends while another window is the active one flashes the main
// window until the user comes back, and its outcome's box is a desktop
// notification too; work whose window stayed active does neither. A
// failure's box is an outcome as well, and a box after the outcome's is
// no notification.
TEST_F(WorkThroughWindowTest, AnOutcomeUnseenFlashesTheWindowAndIsNotified)
{
    struct Case {
        bool windowActive;
        const char *name;
        int button;
        const char *notified;
    };
    const Case cases[] = {
        {true, "large.bin", IDC_MAIN_CIPHER, NULL},
        {false, "large.bin", IDC_MAIN_CIPHER, TextCiphered},
        {false, "large.bin.xor", IDC_MAIN_DECIPHER, TextDeciphered},
        {true, "large.bin.xor", IDC_MAIN_DECIPHER, NULL},
    };
    for (const Case &c : cases) {
        headless::Reset();
        folder_.Write("work/large.bin", CountingBytes(PlainBytes));
        App.Files.WindowBytes = WindowBytes;
        HWND flashed = NULL, main = NULL;
        RunMainWindow([&](HWND window) {
            main = window;
            headless::SetActiveWindow(c.windowActive ? window : NULL);
            DriveTickCount(0, 300);
            headless::Type(window, IDC_MAIN_FILENAME, c.name);
            headless::Press(window, c.button);
            flashed = headless::UrgentWindow();
            // The user comes back; the next box is no outcome of unseen work.
            headless::ComeBackToWindow();
            headless::Type(window, IDC_MAIN_FILENAME, "missing.bin");
            headless::Press(window, IDC_MAIN_CIPHER);
        });
        EXPECT_EQ(flashed, c.windowActive ? NULL : main) << c.name << " " << c.windowActive;
        std::vector<std::string> expected;
        if (c.notified)
            expected.push_back(c.notified);
        EXPECT_EQ(headless::Notifications(), expected) << c.name << " " << c.windowActive;
    }
}

TEST_F(WorkThroughWindowTest, FailureMidwayBringsThePlainCaptionBack)
{
    ChildReport child = RunInChild([&]() -> std::string {
        // The output may not grow past four windows.
        struct rlimit limit = {4 * WindowBytes, 4 * WindowBytes};
        setrlimit(RLIMIT_FSIZE, &limit);
        CipherThroughTheWindow(2000);
        std::vector<int> percents = PercentagesShown();
        if (percents.empty() || percents.back() >= 100)
            return "the work did not fail midway";
        // Past the process's file size limit, as on a drive that is full.
        if (BoxesOf(main_) !=
            std::vector<std::string>{Told(TextNotMapped, ERROR_DISK_FULL)})
            return "the outcome was not the failure";
        if (cursorAfter_ != arrow_)
            return "the cursor did not come back";
        return ::testing::Test::HasFailure() ? "see above" : "";
    });
    EXPECT_EQ(child.failure, "");
}

// Yes: the part goes, a previous output stays byte for byte, the generator
// is where it was, the caption comes back plain, and the user hears that
// nothing was written.
TEST_F(WorkThroughWindowTest, YesStopsTheCipherAndWritesNothing)
{
    const std::string previous = "an output of an earlier day";
    folder_.Write("work/large.bin.xor", previous);
    DWORD seed1 = App.Seed1, seed2 = App.Seed2;
    PressEscapeDuringTheWork(3, IDYES);
    CipherThroughTheWindow(2000);

    EXPECT_EQ(BoxesOf(main_), (std::vector<std::string>{TextAskStopWork,
                                                         TextWorkStopped}));
    EXPECT_EQ(headless::MessageBoxes().back().flags, (UINT)MB_ICONINFORMATION);
    std::vector<int> percents = PercentagesShown();
    ASSERT_FALSE(percents.empty());
    EXPECT_LT(percents.back(), 100);
    EXPECT_EQ(cursorAfter_, arrow_);
    EXPECT_EQ(folder_.Read("work/large.bin.xor"), previous);
    EXPECT_FALSE(folder_.Exists("work/large.bin.xor.part"));
    EXPECT_FALSE(folder_.Exists("work/large.bin.xor.old"));
    EXPECT_EQ(App.Seed1, seed1);
    EXPECT_EQ(App.Seed2, seed2);
}

// No: the work goes on where it was and the output is whole.
TEST_F(WorkThroughWindowTest, NoGoesOnToAWholeOutput)
{
    PressEscapeDuringTheWork(3, IDNO);
    CipherThroughTheWindow(2000);

    EXPECT_EQ(BoxesOf(main_),
              (std::vector<std::string>{TextAskStopWork, TextCiphered}));
    EXPECT_EQ(PercentagesShown().back(), 100);
    ASSERT_EQ(DecipherFile("large.bin.xor", "back.bin", NULL), 0);
    EXPECT_EQ(folder_.Read("work/back.bin"), CountingBytes(PlainBytes));
}

// A decipher stops the same way, its previous output kept.
TEST_F(WorkThroughWindowTest, YesStopsTheDecipherAndWritesNothing)
{
    ASSERT_EQ(CipherFile("large.bin", "large.bin.xor", NULL), 0);
    const std::string previous = "the plain file of an earlier day";
    folder_.Write("work/large.bin", previous);
    headless::ClearMessageBoxes();
    headless::QueueMessageBoxAnswer(IDYES); // replace the earlier plain file
    PressEscapeDuringTheWork(2, IDYES);
    WorkThroughTheWindow("large.bin.xor", IDC_MAIN_DECIPHER, 2000);

    EXPECT_EQ(BoxesOf(main_),
              (std::vector<std::string>{TextAskReplaceDeciphered,
                                        TextAskStopWork, TextWorkStopped}));
    EXPECT_EQ(folder_.Read("work/large.bin"), previous);
    EXPECT_FALSE(folder_.Exists("work/large.bin.part"));
}

// With the body in workers, Esc comes once the first, a middle or the
// last window is done, and the answer is Yes: every worker ends, the part
// goes and the previous output stays, as on one thread.
class WorkersStopTest : public WorkThroughWindowTest,
                        public ::testing::WithParamInterface<LONG> {
protected:
    static void EscapeOnceDone()
    {
        if (!escaped_ && App.Body.WindowsDone >= windowsBeforeEscape_) {
            escaped_ = true;
            PostMessageA(App.LongWork.Owner, WM_KEYDOWN, VK_ESCAPE, 0);
        }
    }

    static LONG windowsBeforeEscape_;
    static bool escaped_;
};

LONG WorkersStopTest::windowsBeforeEscape_ = 0;
bool WorkersStopTest::escaped_ = false;

TEST_P(WorkersStopTest, YesStopsEveryWorkerAndWritesNothing)
{
    const std::string previous = "an output of an earlier day";
    folder_.Write("work/large.bin.xor", previous);
    DWORD seed1 = App.Seed1, seed2 = App.Seed2;
    windowsBeforeEscape_ = GetParam();
    escaped_ = false;
    headless::QueueMessageBoxAnswer(IDYES);
    headless::WhileDrawingPending(EscapeOnceDone);
    workers_ = 4;
    CipherThroughTheWindow(2000);
    ASSERT_EQ(App.Body.WindowCount, (LONG)Windows);

    EXPECT_TRUE(escaped_);
    EXPECT_EQ(BoxesOf(main_), (std::vector<std::string>{TextAskStopWork,
                                                         TextWorkStopped}));
    EXPECT_EQ(App.Body.WorkersEnded, 4);
    for (const BodyWorker &worker : App.Body.Workers)
        EXPECT_EQ(worker.Thread, (HANDLE)NULL);
    EXPECT_EQ(cursorAfter_, arrow_);
    EXPECT_EQ(folder_.Read("work/large.bin.xor"), previous);
    EXPECT_FALSE(folder_.Exists("work/large.bin.xor.part"));
    EXPECT_EQ(App.Seed1, seed1);
    EXPECT_EQ(App.Seed2, seed2);

    // The next run, on all its workers, is whole.
    headless::WhileDrawingPending(nullptr);
    headless::ClearMessageBoxes();
    ASSERT_EQ(CipherFile("large.bin", "large.bin.xor", NULL), 0);
    ASSERT_EQ(DecipherFile("large.bin.xor", "back.bin", NULL), 0);
    EXPECT_EQ(folder_.Read("work/back.bin"), CountingBytes(PlainBytes));
}

// While the question is open the workers wait, as the work on one thread
// does, once each has finished the window it had taken; No lets them go on
// to a whole output.
TEST_P(WorkersStopTest, TheWorkersWaitWhileTheQuestionIsOpen)
{
    windowsBeforeEscape_ = GetParam();
    escaped_ = false;
    LONG takenWhenAsked = -1, doneWhenAsked = -1, doneAfterAWhile = -2;
    headless::WhileMessageBoxShows([&](const headless::MessageBoxRecord &box) {
        if (box.text != TextAskStopWork)
            return;
        LONG taken = App.Body.NextWindow;
        takenWhenAsked = taken < App.Body.WindowCount ? taken : App.Body.WindowCount;
        usleep(20 * 1000);
        doneWhenAsked = App.Body.WindowsDone;
        usleep(50 * 1000);
        doneAfterAWhile = App.Body.WindowsDone;
    });
    headless::QueueMessageBoxAnswer(IDNO);
    headless::WhileDrawingPending(EscapeOnceDone);
    workers_ = 4;
    CipherThroughTheWindow(2000);
    headless::WhileDrawingPending(nullptr);

    EXPECT_TRUE(escaped_);
    // No worker took a window once the question was open.
    EXPECT_LE(doneAfterAWhile, takenWhenAsked);
    EXPECT_EQ(doneAfterAWhile, doneWhenAsked);
    EXPECT_EQ(BoxesOf(main_), (std::vector<std::string>{TextAskStopWork,
                                                         TextCiphered}));
    EXPECT_EQ(folder_.Size("work/large.bin.xor"), Windows * WindowBytes);
}

// The first, a middle and the last of the ten windows.
INSTANTIATE_TEST_SUITE_P(AtWindow, WorkersStopTest,
                         ::testing::Values(1, 5, 10));

} // namespace
