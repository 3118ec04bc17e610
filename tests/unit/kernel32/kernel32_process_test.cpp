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

// The strings come in by value, so the caller's text stays untouched and argv can hold writable
// pointers into these copies. The copies and the pointers end with this function, while the tests
// read GetCommandLineA afterwards, so the line may not lean on them once the call is over.
void SetArguments(std::vector<std::string> arguments)
{
    std::vector<char *> argv;
    // Taken by reference, since pointers into a loop copy would dangle. For an empty argument
    // &argument[0] points at its terminator, which is a valid empty C string.
    for (std::string &argument : arguments)
        argv.push_back(&argument[0]);
    // As in main's argv, a null pointer follows the last argument and is not counted in the size
    // passed below.
    argv.push_back(nullptr);
    SetCommandLineFromArguments((int)arguments.size(), argv.data());
}

// --- command line ---------------------------------------------------------

class ArgumentTest : public ::testing::TestWithParam<const char *> {};

// The program's own Windows-rules parser must get the argument back whole.
TEST_P(ArgumentTest, ComesBackThroughTheProgramsParser)
{
    // The program name comes with a plain path, with a path whose blank needs quotes, and with no
    // folder at all, as the parser has to step over each form before it reaches the arguments.
    for (const char *program :
         {"/usr/bin/kestrine", "/opt/my tools/kestrine", "kestrine"}) {
        // The value under test follows an argument with a blank in it, so a wrong split there
        // would shift what ends up in App.InFileName.
        SetArguments({program, "first argument", GetParam()});
        // Without the reset, a name left by the previous round could satisfy the check below.
        ResetAppState();
        ReadCommandLine(GetCommandLineA());
        EXPECT_STREQ(App.InFileName, GetParam())
            << "from the line " << GetCommandLineA();
    }
}

// Backslashes matter only in front of a quote. A value with a blank and a final backslash gets
// quoted, so that backslash now stands before the closing quote and has to be doubled, while the
// same ending without a blank needs nothing.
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
    // Unescaped, this line would take 17 + 1 + 5 + 1 + 32739 = 32763 characters and fit. Doubling
    // the 32738 backslashes takes it far past the limit, so the escaped length has to be what is
    // measured.
    SetArguments({"/usr/bin/kestrine", "a.txt",
                  std::string(32768 - 30, '\\') + "\""});
    EXPECT_STREQ(GetCommandLineA(), "/usr/bin/kestrine");
}

TEST(CommandLine, ArgumentsThatJustFitAreKept)
{
    const std::string program = "kestrine";
    // The program's 8 characters, one blank and 32758 more make exactly 32767, the longest line
    // that is kept.
    std::string last(32767 - program.size() - 1, 'n');
    SetArguments({program, last});
    EXPECT_EQ(std::string(GetCommandLineA()), program + " " + last);
}

// --- module ---------------------------------------------------------------

std::string ExecutablePath()
{
    char path[PATH_MAX];
    // readlink adds no terminator, so the string is built from the returned length. A failure
    // gives an empty string.
    ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    return length > 0 ? std::string(path, (size_t)length) : std::string();
}

TEST(Module, HandleIsFixedAndNotNull)
{
    HMODULE module = GetModuleHandleA(NULL);
    EXPECT_NE(module, (HMODULE)NULL);
    EXPECT_NE((HANDLE)module, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetModuleHandleA(NULL), module);
}

TEST(Module, FileNameIsTheProgramsAbsolutePath)
{
    const std::string path = ExecutablePath();
    ASSERT_FALSE(path.empty());
    char buffer[MAX_PATH];
    DWORD length = GetModuleFileNameA(NULL, buffer, sizeof buffer);
    // Strictly less, because the terminator needs a byte too; the returned length does not count
    // it.
    ASSERT_LT(path.size(), sizeof buffer);
    EXPECT_EQ(length, path.size());
    EXPECT_EQ(std::string(buffer), path);
    EXPECT_EQ(GetModuleFileNameA(GetModuleHandleA(NULL), buffer,
                                 sizeof buffer),
              length);
}

struct CutCase {
    int spare; // buffer size minus the path's length
    bool fits;
};

class ModuleNameCutTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(ModuleNameCutTest, FollowsTheWindowsTruncationRule)
{
    const std::string path = ExecutablePath();
    // The sum is made in int because spare can be negative.
    DWORD size = (DWORD)((int)path.size() + GetParam().spare);
    // One byte more than the call is told about, filled with '#', shows at the end whether
    // anything was written past the given size.
    std::vector<char> buffer(size + 1, '#');
    SetLastError(0);
    DWORD result = GetModuleFileNameA(NULL, buffer.data(), size);
    if (GetParam().fits) {
        EXPECT_EQ(result, path.size());
        EXPECT_EQ(std::string(buffer.data()), path);
    } else {
        // For a path of 40 characters and a size of 40, 39 characters and the terminator are
        // stored and 40 is returned. A size of 41 returns 40 as well, so the error code is what
        // tells a cut name from a whole one.
        EXPECT_EQ(result, size);
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
        EXPECT_EQ(std::string(buffer.data()), path.substr(0, size - 1));
    }
    EXPECT_EQ(buffer[size], '#');
}

INSTANTIATE_TEST_SUITE_P(Sizes, ModuleNameCutTest,
                         ::testing::Values(CutCase{1, true},
                                           CutCase{0, false},
                                           CutCase{-5, false}));

// --- exit and strings -----------------------------------------------------

TEST(Exit, EndsTheProcessWithTheCode)
{
    // The statement runs in a child process, so the test program outlives it; the empty pattern
    // accepts whatever the child prints.
    EXPECT_EXIT(ExitProcess(3), ::testing::ExitedWithCode(3), "");
}

TEST(Strings, BehaveAsOnWindows)
{
    char buffer[32];
    EXPECT_EQ(lstrcpyA(buffer, "kes"), buffer);
    EXPECT_EQ(lstrcatA(buffer, "trine"), buffer);
    EXPECT_STREQ(buffer, "kestrine");
    EXPECT_EQ(lstrlenA(buffer), 8);
    // A null pointer counts as an empty string here, unlike with strlen.
    EXPECT_EQ(lstrlenA(NULL), 0);
    EXPECT_EQ(lstrlenA(""), 0);
    EXPECT_EQ(lstrcmpA("abc", "abc"), 0);
    EXPECT_LT(lstrcmpA("abc", "abd"), 0);
    EXPECT_GT(lstrcmpA("abd", "abc"), 0);
    EXPECT_LT(lstrcmpA("ab", "abc"), 0);
}

} // namespace
