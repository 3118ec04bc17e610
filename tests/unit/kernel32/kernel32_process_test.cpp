// The command line built from argv, the module, the exit and the lstr*
// routines.
#include <gtest/gtest.h>

#include <limits.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/command_line.h"
#include "posix_entry.h"
#include "platform/win32.h"

namespace {

// Builds a command line from argument lists and checks the text GetCommandLineA then returns, its
// quoting, its length limit and its reading back through ReadCommandLine into App; the module
// handle and process exit are checked on their own. The command line and App are shared by the
// whole process, so a test must call SetArguments before it reads either.
void SetArguments(std::vector<std::string> arguments)
{
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(&argument[0]);
    // The null ends argv as in main, but is left out of the count passed on.
    argv.push_back(nullptr);
    SetCommandLineFromArguments((int)arguments.size(), argv.data());
}

// --- command line ---------------------------------------------------------

class ArgumentTest : public ::testing::TestWithParam<const char *> {};

// The program's own Windows-rules parser must get the argument back whole.
TEST_P(ArgumentTest, ComesBackThroughTheProgramsParser)
{
    for (const char *program :
         {"/usr/bin/kestrine", "/opt/my tools/kestrine", "kestrine"}) {
        SetArguments({program, "first argument", GetParam()});
        // App outlives each pass, and a name left by the previous program path would hide a failed
        // parse.
        ResetAppState();
        ReadCommandLine(GetCommandLineA());
        EXPECT_STREQ(App.InFileName, GetParam())
            << "from the line " << GetCommandLineA();
    }
}

// Backslashes before a closing quote are the hard case: "blank and two\\" needs quotes for its
// blanks, so its two final backslashes must become four.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ArgumentTest,
    ::testing::Values("plain.txt", "/home/me/My Files/report 2.txt",
                      "tab\there", "say \"hi\".txt", "\"", "\\\"",
                      "trailing\\", "blank and trailing\\",
                      "blank and two\\\\", "a\\\\\"b", "\\\\server\\share",
                      "back\\slash", "ends with quote\"", "", " ",
                      "multi  blank   runs", "ümlaut ñ.txt"));

TEST(CommandLine, QuotesOnlyWhatNeedsIt)
{
    SetArguments({"/usr/bin/kestrine", "plain.txt", "a b", "", "a\\\"b",
                  "c\\"});
    EXPECT_STREQ(GetCommandLineA(),
                 "/usr/bin/kestrine plain.txt \"a b\" \"\" \"a\\\\\\\"b\" "
                 "c\\");
    SetArguments({"/opt/my tools/kestrine"});
    EXPECT_STREQ(GetCommandLineA(), "\"/opt/my tools/kestrine\"");
}

// Cutting an argument would name another file; leaving them all out opens
// none.
TEST(CommandLine, ArgumentsThatDoNotFitAreAllLeftOut)
{
    SetArguments({"/usr/bin/kestrine", "first.txt",
                  std::string(40000, 'n')});
    EXPECT_STREQ(GetCommandLineA(), "/usr/bin/kestrine");
    // Unescaped, this line would take 17 + 6 + 1 + 32739 = 32763 characters and fit; doubling the
    // backslashes before the quote makes it too long.
    SetArguments({"/usr/bin/kestrine", "a.txt",
                  std::string(32768 - 30, '\\') + "\""});
    EXPECT_STREQ(GetCommandLineA(), "/usr/bin/kestrine");
}

TEST(CommandLine, ArgumentsThatJustFitAreKept)
{
    const std::string program = "kestrine";
    // 8 + 1 + 32758 gives exactly 32767 characters.
    std::string last(32767 - program.size() - 1, 'n');
    SetArguments({program, last});
    EXPECT_EQ(std::string(GetCommandLineA()), program + " " + last);
}

// --- module ---------------------------------------------------------------

TEST(Module, HandleIsFixedAndNotNull)
{
    HMODULE module = GetModuleHandleA(NULL);
    EXPECT_NE(module, (HMODULE)NULL);
    EXPECT_NE((HANDLE)module, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetModuleHandleA(NULL), module);
}

// --- exit and strings -----------------------------------------------------

TEST(Exit, EndsTheProcessWithTheCode)
{
    // The exit happens in a child process, so the test run survives it.
    EXPECT_EXIT(ExitProcess(3), ::testing::ExitedWithCode(3), "");
}

} // namespace
