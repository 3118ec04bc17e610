// Long work as the main window shows it: the wait cursor, the percentage in
// the caption once the work has run for about a second, the plain caption
// and the old cursor back at the end, and no command taken meanwhile.

#include <stdlib.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "app/long_work.h"
#include "app/texts.h"
#include "platform/posix/kernel32/kernel32_clock.h"
#include "platform/posix/user32/user32_long_work.h"
#include "resources/resource_ids.h"
#include "support/child_process.h"
#include "support/window_fixture.h"

namespace {

const unsigned long long GiB = 1ull << 30;

class LongWorkTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        user32::ForgetLongWork();
    }

    void TearDown() override
    {
        kernel32::UseSystemTickCount();
        WindowTest::TearDown();
    }

    // The captions the main window was given, oldest first.
    std::vector<std::string> CaptionsOfMain() const
    {
        std::vector<std::string> captions;
        for (const auto &record : user32::CaptionsSet()) {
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
        kernel32::DriveTickCount(10000, 0);
        BeginLongWork(window);
        kernel32::DriveTickCount(11000, 0);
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
        kernel32::DriveTickCount(start, 0);
        BeginLongWork(window);
        kernel32::DriveTickCount(start + 999, 0);
        ShowLongWorkProgress(100, 1000);
        EXPECT_EQ(headless::Caption(window), AppCaption);
        kernel32::DriveTickCount(start + 1000, 0);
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
        kernel32::DriveTickCount(700, 0);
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
        kernel32::DriveTickCount(0, 0);
        BeginLongWork(window);
        kernel32::DriveTickCount(2000, 0);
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
        kernel32::DriveTickCount(0, 400); // each look at the clock: 0.4 s on
        BeginLongWork(window);
        EXPECT_EQ(user32::CurrentCursor(), wait);
        for (unsigned long long done = 0; done <= 6 * GiB; done += GiB)
            ShowLongWorkProgress(done, 15 * GiB);
        EXPECT_EQ(headless::Caption(window), WithPercent("40"));
        EXPECT_EQ(user32::CurrentCursor(), wait);
        EndLongWork();
        EXPECT_EQ(headless::Caption(window), AppCaption);
        EXPECT_EQ(user32::CurrentCursor(), arrow);
    });
}

TEST_F(LongWorkTest, WorkWithoutOwnerShowsOnlyTheCursor)
{
    HCURSOR arrow = LoadCursorA(NULL, IDC_ARROW);
    SetCursor(arrow);
    kernel32::DriveTickCount(0, 5000);
    BeginLongWork(NULL);
    EXPECT_EQ(user32::CurrentCursor(), LoadCursorA(NULL, IDC_WAIT));
    ShowLongWorkProgress(1, 2);
    EndLongWork();
    EXPECT_EQ(user32::CurrentCursor(), arrow);
    EXPECT_TRUE(user32::CaptionsSet().empty());
}

// A failure before the work began may still end it: nothing it did not
// change is put back.
TEST_F(LongWorkTest, EndWithoutBeginChangesNothing)
{
    HCURSOR arrow = LoadCursorA(NULL, IDC_ARROW);
    RunMainWindow([&](HWND window) {
        SetCursor(arrow);
        kernel32::DriveTickCount(0, 5000);
        ShowLongWorkProgress(1, 2);
        EndLongWork();
        EXPECT_EQ(user32::CurrentCursor(), arrow);
        EXPECT_EQ(headless::Caption(window), AppCaption);
    });
    EXPECT_TRUE(CaptionsOfMain().empty());
}

// Commands that reach the window while the work runs, by ways other than
// the keys and clicks it drops, start nothing and do not close it; the
// same ones work again once it is over.
TEST_F(LongWorkTest, MainWindowTakesNoCommandDuringTheWork)
{
    folder_.Write("work/plain.txt", CountingBytes(1000));
    RunMainWindow([this](HWND window) {
        headless::Type(window, IDC_MAIN_FILENAME, "plain.txt");
        BeginLongWork(window);
        headless::Press(window, IDC_MAIN_CIPHER);
        headless::Press(window, IDC_MAIN_OPTIONS);
        headless::Press(window, IDC_MAIN_QUIT);
        headless::CloseBox(window);
        EXPECT_TRUE(headless::IsOpen(window));
        EXPECT_TRUE(BoxTexts().empty());
        EXPECT_FALSE(folder_.Exists("work/plain.txt.xor"));
        EndLongWork();
        headless::Press(window, IDC_MAIN_CIPHER);
    });
    EXPECT_EQ(BoxesOf(main_), std::vector<std::string>{TextCiphered});
    EXPECT_EQ(headless::Dialogs().size(), 1u); // no Options window
}

// --- Through the main window's own commands ------------------------------

// Ciphers a file of ten windows as a person would, "Cipher !" pressed, with
// a clock that runs on by clockStep at each look.
class WorkThroughWindowTest : public LongWorkTest {
protected:
    static const DWORD WindowBytes = 64 * 1024;
    static const int Windows = 10;

    void SetUp() override
    {
        LongWorkTest::SetUp();
        folder_.Write("work/large.bin", CountingBytes(Windows * WindowBytes));
    }

    void CipherThroughTheWindow(DWORD clockStep)
    {
        App.Files.WindowBytes = WindowBytes;
        App.Files.BufferBytes = 4096;
        arrow_ = LoadCursorA(NULL, IDC_ARROW);
        RunMainWindow([&](HWND window) {
            SetCursor(arrow_);
            kernel32::DriveTickCount(0, clockStep);
            headless::Type(window, IDC_MAIN_FILENAME, "large.bin");
            headless::Press(window, IDC_MAIN_CIPHER);
            cursorAfter_ = user32::CurrentCursor();
        });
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
};

TEST_F(WorkThroughWindowTest, CaptionRisesToAHundredThenComesBackPlain)
{
    // 0.3 s a window: the caption first shows once four have been done.
    CipherThroughTheWindow(300);
    EXPECT_EQ(PercentagesShown(),
              (std::vector<int>{40, 50, 60, 70, 80, 90, 100}));
    EXPECT_EQ(BoxesOf(main_), std::vector<std::string>{TextCiphered});
    EXPECT_EQ(cursorAfter_, arrow_);
    EXPECT_EQ(folder_.Size("work/large.bin.xor"), Windows * WindowBytes + 8);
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
        if (BoxesOf(main_) != std::vector<std::string>{TextNotMapped})
            return "the outcome was not the failure";
        if (cursorAfter_ != arrow_)
            return "the cursor did not come back";
        return ::testing::Test::HasFailure() ? "see above" : "";
    });
    EXPECT_EQ(child.failure, "");
}

} // namespace
