// The dialog templates as the Linux program reads them from kestrine.rc:
// every window and control with the bits windres gives the Windows program.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/posix/user32_styles.h"
#include "platform/posix/user32_templates.h"
#include "resources/resource_ids.h"

namespace {

using namespace styles;

const DWORD WindowStyle = 0x90C80A44u;
const DWORD Child = WindowChild | WindowVisible;
const DWORD Group = Child | ButtonGroupBox;
const DWORD Button = Child | ButtonPush | WindowTabStop;
const DWORD LeftStatic = Child | StaticLeft | WindowGroup;
const DWORD CenterStatic = Child | StaticCenter | WindowGroup;

struct ExpectedControl {
    int id;
    ControlKind kind;
    DWORD style;
    short x, y, width, height;
    const char *text;
};

struct ExpectedDialog {
    int id;
    const char *caption;
    short x, y, width, height;
    std::vector<ExpectedControl> controls;
};

const std::vector<ExpectedDialog> &Expected()
{
    static const std::vector<ExpectedDialog> dialogs = {
        {IDD_MAIN, "Kestrine by Thessik/OvK", 183, 75, 250, 150,
         {
             {181, ControlKind::GroupBox, Group, 10, 10, 230, 40, "In File"},
             {111, ControlKind::Edit,
              Child | WindowBorder | EditAutoHorizontalScroll, 20, 25, 140,
              13, ""},
             {106, ControlKind::PushButton, Button, 175, 24, 50, 15, "Open"},
             {182, ControlKind::GroupBox, Group, 10, 60, 110, 80, "Actions"},
             {101, ControlKind::PushButton, Button, 35, 75, 60, 15,
              "Cipher !"},
             {102, ControlKind::PushButton, Button, 35, 95, 60, 15,
              "Decipher !"},
             {183, ControlKind::GroupBox, Group, 130, 60, 110, 80, "Options"},
             {103, ControlKind::PushButton, Button, 155, 75, 60, 15,
              "Options"},
             {104, ControlKind::PushButton, Button, 155, 95, 60, 15, "About"},
             {105, ControlKind::PushButton, Button, 155, 115, 60, 15, "Quit"},
         }},
        {IDD_OPTIONS, "Kestrine by Thessik/OvK [Options]", 10, 10, 330, 161,
         {
             {181, ControlKind::GroupBox, Group, 10, 10, 150, 120,
              "Conffile"},
             {-1, ControlKind::LeftText, LeftStatic, 20, 20, 130, 50,
              "You can save your conf in a conf file called kestrine.conf. "
              "If you want so, push on \"Make conffile\". If you want to "
              "load a former confile, push on \"Load conffile\"."},
             {101, ControlKind::PushButton, Button, 20, 80, 130, 14,
              "Make conffile"},
             {102, ControlKind::PushButton, Button, 20, 100, 130, 14,
              "Load conffile"},
             {182, ControlKind::GroupBox, Group, 170, 10, 150, 120,
              "Association"},
             {-1, ControlKind::LeftText, LeftStatic, 180, 20, 130, 50,
              "You can set the association between the .xor file and "
              "Kestrine... If you want so, push on \"Set asociation\". If "
              "you want to remove this association, push on \"Remove "
              "association\"."},
             {103, ControlKind::PushButton, Button, 180, 80, 130, 14,
              "Set Association"},
             {104, ControlKind::PushButton, Button, 180, 100, 130, 14,
              "Remove Association"},
             {105, ControlKind::PushButton, Button, 140, 140, 50, 14, "Quit"},
         }},
        {IDD_ABOUT, "Kestrine by Thessik/OvK [About]", 10, 10, 270, 215,
         {
             {-1, ControlKind::CenterText, CenterStatic, 10, 10, 250, 40,
              nullptr}, // four lines, checked on their own
             {111, ControlKind::Edit,
              Child | EditMultiLine | EditReadOnly | WindowVerticalScroll |
                  EditAutoVerticalScroll | WindowBorder |
                  EditNoHideSelection,
              10, 60, 250, 120, ""},
             {101, ControlKind::PushButton, Button, 110, 190, 50, 14, "OK"},
         }},
    };
    return dialogs;
}

class DialogTemplateTest : public ::testing::TestWithParam<ExpectedDialog> {
};

TEST_P(DialogTemplateTest, MatchesTheWindowLayout)
{
    const ExpectedDialog &expected = GetParam();
    const DialogTemplate *dialog = FindDialogTemplate(expected.id);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->style, WindowStyle);
    EXPECT_EQ(dialog->extendedStyle, 0u);
    EXPECT_STREQ(dialog->caption, expected.caption);
    EXPECT_EQ(dialog->fontPointSize, 8);
    EXPECT_STREQ(dialog->fontName, "MS Sans Serif");
    EXPECT_EQ(dialog->x, expected.x);
    EXPECT_EQ(dialog->y, expected.y);
    EXPECT_EQ(dialog->width, expected.width);
    EXPECT_EQ(dialog->height, expected.height);

    ASSERT_EQ(dialog->controlCount, (int)expected.controls.size());
    for (int i = 0; i < dialog->controlCount; ++i) {
        const DialogControlTemplate &control = dialog->controls[i];
        const ExpectedControl &want = expected.controls[i];
        SCOPED_TRACE("control " + std::to_string(i) + ", number " +
                     std::to_string(want.id));
        EXPECT_EQ(control.id, want.id);
        EXPECT_EQ(control.kind, want.kind);
        EXPECT_EQ(control.style, want.style)
            << std::hex << control.style << " instead of " << want.style;
        EXPECT_EQ(control.extendedStyle, 0u);
        EXPECT_EQ(control.x, want.x);
        EXPECT_EQ(control.y, want.y);
        EXPECT_EQ(control.width, want.width);
        EXPECT_EQ(control.height, want.height);
        if (want.text != nullptr) {
            EXPECT_STREQ(control.text, want.text);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, DialogTemplateTest, ::testing::ValuesIn(Expected()),
    [](const ::testing::TestParamInfo<ExpectedDialog> &info) {
        return "Dialog" + std::to_string(info.param.id);
    });

TEST(DialogTemplates, AboutHeadingIsTheVersionAndThreeCreditLines)
{
    const DialogTemplate *about = FindDialogTemplate(IDD_ABOUT);
    ASSERT_NE(about, nullptr);
    std::string heading = about->controls[0].text;
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = heading.find('\n', start)) != std::string::npos;
         start = end + 1)
        lines.push_back(heading.substr(start, end - start));
    lines.push_back(heading.substr(start));
    ASSERT_EQ(lines.size(), 4u) << heading;
    EXPECT_EQ(lines[0], "Kestrine 1.0.1");
    for (const std::string &line : lines)
        EXPECT_FALSE(line.empty());
}

TEST(DialogTemplates, OnlyTheProgramsThreeWindowsExist)
{
    EXPECT_EQ(DialogTemplateCount, 3);
    EXPECT_EQ(FindDialogTemplate(300), nullptr);
    EXPECT_EQ(FindDialogTemplate(0), nullptr);
}

} // namespace
