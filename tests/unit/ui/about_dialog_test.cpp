// The About window, opened from the main window: the licence, and closing.

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "app/texts.h"
#include "keys/key_store.h"
#include "resources/resource_ids.h"
#include "tests/support/window_fixture.h"
#include "ui/licence_notice.h"
#include "ui/main_dialog.h"

namespace {

// Every test built on this fixture, AboutClosingTest's included, also checks at teardown that no
// message box was shown, so a test here must not leave one recorded.
class AboutWindowTest : public WindowTest {
protected:
    void TearDown() override
    {
        // Read before the base class takes the fixture down, while the records of this test still
        // stand.
        EXPECT_TRUE(BoxTexts().empty());
        WindowTest::TearDown();
    }

    // Opens About with the main window's button and lets script use it.
    void RunAbout(std::function<void(HWND)> script)
    {
        RunOverMainWindow(IDC_MAIN_ABOUT, IDD_ABOUT, script);
    }
};

TEST_F(AboutWindowTest, ShowsTheLicenceOverTheMainWindow)
{
    RunAbout([](HWND about) {
        EXPECT_EQ(headless::Text(about, IDC_ABOUT_LICENCE), LicenceNotice);
        EXPECT_EQ(headless::SmallIcon(about), IDI_OPTIONS);
        EXPECT_EQ(headless::Caption(about), "Kestrine by Thessik/OvK [About]");
        // Read-only: it scrolls and selects, but takes no typing.
        EXPECT_FALSE(headless::Type(about, IDC_ABOUT_LICENCE, "changed"));
        EXPECT_EQ(headless::Text(about, IDC_ABOUT_LICENCE), LicenceNotice);
    });
    // The main window is record 0 and About record 1. The ASSERT stops the test before the index
    // below could go past the end.
    ASSERT_EQ(headless::Dialogs().size(), 2u);
    EXPECT_EQ(headless::Dialogs()[1].templateId, IDD_ABOUT);
    EXPECT_EQ(headless::Dialogs()[1].owner, main_);
    EXPECT_FALSE(mainEnabledDuring_);
    EXPECT_TRUE(mainUsableAfter_);
}

TEST(LicenceNotice, IsTheLicenseFileWithWindowsLineEnds)
{
    std::string here = __FILE__;
    // Cuts this source's own path at the last "/tests/":
    // "/src/tests/unit/ui/about_dialog_test.cpp" gives "/src".
    std::string root = here.substr(0, here.rfind("/tests/"));
    // Binary mode keeps the line ends as they are on disk.
    std::ifstream in(root + "/LICENSE", std::ios::binary);
    ASSERT_TRUE(in) << root;
    std::ostringstream text;
    text << in.rdbuf();
    std::string expected;
    // "a\nb" becomes "a\r\nb". LICENSE itself must have bare "\n" ends, since "\r\n" would turn
    // into "\r\r\n" and not match.
    for (char c : text.str()) {
        if (c == '\n')
            expected += '\r';
        expected += c;
    }
    EXPECT_EQ(std::string(LicenceNotice), expected);
    EXPECT_NE(expected.find("Copyright (c) 2026 Thessik/OvK"),
              std::string::npos);
}

class AboutClosingTest : public AboutWindowTest,
                         public ::testing::WithParamInterface<CloseWay> {
};

TEST_P(AboutClosingTest, ReturnsToTheMainWindow)
{
    RunAbout([](HWND about) {
        EXPECT_TRUE(GetParam().close(about));
        EXPECT_FALSE(headless::IsOpen(about));
    });
    EXPECT_TRUE(mainUsableAfter_);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, AboutClosingTest,
    ::testing::Values(
        CloseWay{"OK", [](HWND w) { return headless::Press(w, IDC_ABOUT_OK); }},
        CloseWay{"CloseBox", headless::CloseBox},
        CloseWay{"AltF4", headless::AltF4}),
    CloseWayName);

// Enter presses OK while it has the focus; in the licence it gives IDOK,
// which About does not take.
TEST_F(AboutWindowTest, EscEnterInTheLicenceAndOtherCommandsDoNothing)
{
    RunAbout([](HWND about) {
        EXPECT_EQ(headless::Focused(about), IDC_ABOUT_OK);
        headless::PressEscape(about);
        // The focus starts on OK, where Enter would close the window, so it has to be moved first.
        headless::ClickInto(about, IDC_ABOUT_LICENCE);
        headless::PressEnter(about);
        // The high word is the notification code, and a click has 0 there. With 1 the OK number
        // must not close About.
        SendMessageA(about, WM_COMMAND, (1u << 16) | IDC_ABOUT_OK, 0);
        SendMessageA(about, WM_COMMAND, IDC_MAIN_QUIT, 0);
        EXPECT_TRUE(headless::IsOpen(about));
        headless::PressTab(about); // back to OK, the only tab stop
        headless::PressEnter(about);
        EXPECT_FALSE(headless::IsOpen(about));
    });
}

} // namespace
