#include <gtest/gtest.h>

#include <string>

#include "app/app_state.h"
#include "app/command_line.h"

namespace {

struct CommandLineCase {
    const char *line;
    const char *expectedName;
};

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, TakesTheLastArgumentWhole)
{
    ResetAppState();
    lstrcpyA(App.InFileName, "left over");
    EXPECT_TRUE(ReadCommandLine(GetParam().line));
    EXPECT_STREQ(App.InFileName, GetParam().expectedName);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineTest,
    ::testing::Values(
        CommandLineCase{"\"C:\\Tools\\kestrine.exe\"", ""},
        CommandLineCase{"C:\\Tools\\kestrine.exe", ""},
        CommandLineCase{"kestrine.exe ", ""},
        CommandLineCase{"\"C:\\Tools\\kestrine.exe\" C:\\Docs\\report.txt",
                        "C:\\Docs\\report.txt"},
        CommandLineCase{"\"C:\\Program Files\\kestrine.exe\" "
                        "\"C:\\My Docs\\old report.txt.xor\"",
                        "C:\\My Docs\\old report.txt.xor"},
        CommandLineCase{"kestrine.exe first.txt second.txt", "second.txt"},
        CommandLineCase{"kestrine.exe\tname.txt", "name.txt"},
        CommandLineCase{"kestrine.exe \"\"", ""},
        CommandLineCase{"kestrine.exe a\\\"b", "a\"b"},
        CommandLineCase{"kestrine.exe \"a\\\\\"", "a\\"},
        CommandLineCase{"kestrine.exe a\\\\\\\"b", "a\\\"b"},
        CommandLineCase{"kestrine.exe C:\\a\\\\b\\", "C:\\a\\\\b\\"},
        CommandLineCase{"kestrine.exe pa\"rt one\"two", "part onetwo"},
        CommandLineCase{"kestrine.exe \"unclosed name", "unclosed name"},
        CommandLineCase{"\"C:\\odd\"path\\kestrine.exe x", "x"}),
    [](const ::testing::TestParamInfo<CommandLineCase> &info) {
        return "Line" + std::to_string(info.index);
    });

TEST(CommandLineLimits, NameOfExactlyMaxPathMinusOneFits)
{
    std::string name(MAX_PATH - 1, 'n');
    std::string line = "kestrine.exe " + name;
    ResetAppState();
    EXPECT_TRUE(ReadCommandLine(line.c_str()));
    EXPECT_EQ(std::string(App.InFileName), name);
}

// The caller tells the user why the field is empty.
TEST(CommandLineLimits, LongerNameIsDroppedNotCutAndReported)
{
    std::string line = "kestrine.exe \"" + std::string(MAX_PATH, 'n') + "\"";
    ResetAppState();
    EXPECT_FALSE(ReadCommandLine(line.c_str()));
    EXPECT_STREQ(App.InFileName, "");
}

TEST(CommandLineLimits, LongEarlierArgumentDoesNotHideTheLastOne)
{
    std::string line =
        "kestrine.exe " + std::string(MAX_PATH * 2, 'x') + " last.txt";
    ResetAppState();
    EXPECT_TRUE(ReadCommandLine(line.c_str()));
    EXPECT_STREQ(App.InFileName, "last.txt");
}

} // namespace
