/*
 * Runs the main window's dialog procedure with a script in the user's place. A script is
 * registered for a dialog's template first, then the modal call runs it, so what it noted in the
 * members is ready to check once the call returns. RunOverMainWindow nests one script in another:
 * the main window's script presses the button that opens the child.
 */
#include "window_fixture.h"

#include "app/texts.h"
#include "keys/key_store.h"
#include "resources/resource_ids.h"
#include "ui/main_dialog.h"

void WindowTest::SetUp()
{
    ProgramTest::SetUp();
    LoadKeyState(KeyMayLiveInMemory); // the first start: a fresh key store
    headless::ClearMessageBoxes();
    App.Instance = GetModuleHandleA(NULL);
}

void WindowTest::TearDown()
{
    // The message is evaluated only on failure, so front() never meets an empty list.
    EXPECT_TRUE(headless::Faults().empty()) << headless::Faults().front();
    ProgramTest::TearDown();
}

INT_PTR WindowTest::RunMainWindow(std::function<void(HWND)> script)
{
    headless::OnDialog(IDD_MAIN, [this, script](HWND window) {
        main_ = window;
        script(window);
    });
    return DialogBoxParamA(App.Instance, MAKEINTRESOURCEA(IDD_MAIN), NULL,
                           MainDialogProc, 0);
}

void WindowTest::RunOverMainWindow(int button, int templateId,
                                   std::function<void(HWND)> script)
{
    headless::OnDialog(templateId, [this, script](HWND child) {
        child_ = child;
        mainEnabledDuring_ = headless::IsEnabled(main_);
        script(child);
        // Read after the script, this tells whether the script's last act closed the child.
        childOpenAfter_ = headless::IsOpen(child);
    });
    RunMainWindow([this, button](HWND main) {
        headless::Press(main, button);
        mainUsableAfter_ = headless::IsOpen(main) && headless::IsEnabled(main);
    });
}

std::vector<std::string> WindowTest::BoxesOf(HWND owner) const
{
    for (const auto &box : headless::MessageBoxes()) {
        EXPECT_EQ(box.owner, owner) << box.text;
        EXPECT_EQ(box.caption, AppCaption);
    }
    return BoxTexts();
}

void PrintTo(const CloseWay &way, std::ostream *out)
{
    *out << way.label;
}

std::string CloseWayName(const ::testing::TestParamInfo<CloseWay> &info)
{
    return info.param.label;
}
