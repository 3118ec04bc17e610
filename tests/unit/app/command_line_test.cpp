/*
 * Checks how a command line is split by the Windows quoting rules and what becomes of its words.
 * ReadCommandLine puts the last argument into App.InFileName. ReadCommandLineRequest instead takes
 * the options at the front and leaves a pointer to the remaining words, from which
 * TakeNextFileName decodes one name per call into that same field. Because App is shared state,
 * each test resets it before reading a line. A name too long for the field is reported and leaves
 * it empty.
 */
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
    // With old text in the field, the cases that expect "" prove that it is cleared, not merely
    // left alone.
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
        // The lines hold characters that gtest does not allow in test names, so the index names
        // the case.
        return "Line" + std::to_string(info.index);
    });

TEST(CommandLineLimits, NameOfExactlyMaxPathMinusOneFits)
{
    // Together with its terminating zero this name takes exactly MAX_PATH characters.
    std::string name(MAX_PATH - 1, 'n');
    std::string line = "kestrine.exe " + name;
    ResetAppState();
    EXPECT_TRUE(ReadCommandLine(line.c_str()));
    EXPECT_EQ(std::string(App.InFileName), name);
}

// The caller tells the user why the field is empty.
TEST(CommandLineLimits, LongerNameIsDroppedNotCutAndReported)
{
    // The quotes are not part of the name, which is one character too long by itself.
    std::string line = "kestrine.exe \"" + std::string(MAX_PATH, 'n') + "\"";
    ResetAppState();
    EXPECT_FALSE(ReadCommandLine(line.c_str()));
    EXPECT_STREQ(App.InFileName, "");
}

TEST(CommandLineLimits, LongEarlierArgumentDoesNotHideTheLastOne)
{
    // The length limit applies to the argument that is kept, not to those passed over on the way.
    std::string line =
        "kestrine.exe " + std::string(MAX_PATH * 2, 'x') + " last.txt";
    ResetAppState();
    EXPECT_TRUE(ReadCommandLine(line.c_str()));
    EXPECT_STREQ(App.InFileName, "last.txt");
}

} // namespace

namespace {

// The first words' options, as the Windows rules split the line; every
// other word is a file name.
TEST(CommandLineRequest, OnlyTheFirstWordsAreOptions)
{
    struct Case {
        const char *line;
        CommandLineRequest request;
        BOOL replace;
        const char *firstFile; // "" when the request takes none
    };
    // Options match by exact spelling, and --help or --version counts only when it stands alone.
    // --replace belongs to --decipher, in either order, and is taken once: a second one is a file
    // name, as is anything after --cipher. An option that needs files but has none is a mistake,
    // not a reason to open the window.
    const Case cases[] = {
        {"kestrine", OpenWindow, FALSE, ""},
        {"kestrine notes.txt", OpenWindow, FALSE, ""},
        {"kestrine --help", ShowUsage, FALSE, ""},
        {"kestrine \"--help\"", ShowUsage, FALSE, ""},
        {"kestrine --version", ShowVersion, FALSE, ""},
        {"kestrine --help other.txt", OpenWindow, FALSE, ""},
        {"kestrine other.txt --cipher", OpenWindow, FALSE, ""},
        {"kestrine ./--cipher", OpenWindow, FALSE, ""},
        {"kestrine --cipher a.txt b.txt", CipherFiles, FALSE, "a.txt"},
        {"kestrine --cipher --cipher", CipherFiles, FALSE, "--cipher"},
        {"kestrine --cipher --replace", CipherFiles, FALSE, "--replace"},
        {"kestrine --decipher a.xor", DecipherFiles, FALSE, "a.xor"},
        {"kestrine --decipher --replace a.xor", DecipherFiles, TRUE, "a.xor"},
        {"kestrine --replace --decipher a.xor", DecipherFiles, TRUE, "a.xor"},
        {"kestrine --decipher --replace --replace", DecipherFiles, TRUE, "--replace"},
        {"kestrine --decipher \"my file.xor\"", DecipherFiles, FALSE, "my file.xor"},
        {"kestrine --cipher", UsageMistake, FALSE, ""},
        {"kestrine --cipher   ", UsageMistake, FALSE, ""},
        {"kestrine --decipher --replace", UsageMistake, FALSE, ""},
        {"kestrine --replace a.xor", UsageMistake, FALSE, ""},
        {"kestrine --replace --cipher a.txt", UsageMistake, FALSE, ""},
        {"kestrine --CIPHER a.txt", OpenWindow, FALSE, ""},
    };
    for (const Case &c : cases) {
        ResetAppState();
        BOOL replace = FALSE;
        const char *files = NULL;
        CommandLineRequest request = ReadCommandLineRequest(c.line, &replace, &files);
        EXPECT_EQ(request, c.request) << c.line;
        // The other requests take no files, so their replace and firstFile columns are
        // placeholders that are not compared.
        if (request != CipherFiles && request != DecipherFiles)
            continue;
        EXPECT_EQ(replace, c.replace) << c.line;
        BOOL fits = FALSE;
        ASSERT_TRUE(TakeNextFileName(&files, &fits)) << c.line;
        EXPECT_TRUE(fits);
        EXPECT_STREQ(App.InFileName, c.firstFile) << c.line;
    }
}

// Each name in turn, decoded whole; one too long is said so and skipped,
// and the ones after it still come.
TEST(CommandLineRequest, FileNamesComeOneByOne)
{
    ResetAppState();
    const std::string tooLong(MAX_PATH, 'n');
    const std::string line = "kestrine --cipher a \"b c\" " + tooLong + " d\\\"e";
    BOOL replace = FALSE;
    const char *files = NULL;
    ASSERT_EQ(ReadCommandLineRequest(line.c_str(), &replace, &files), CipherFiles);
    // The third name has MAX_PATH characters: the call still returns TRUE, with fits FALSE and the
    // field empty.
    const char *const expected[] = {"a", "b c", "", "d\"e"};
    const BOOL fitting[] = {TRUE, TRUE, FALSE, TRUE};
    for (int i = 0; i < 4; ++i) {
        BOOL fits = FALSE;
        ASSERT_TRUE(TakeNextFileName(&files, &fits)) << i;
        EXPECT_EQ(fits, fitting[i]) << i;
        EXPECT_STREQ(App.InFileName, expected[i]) << i;
    }
    BOOL fits = FALSE;
    // Only the return value marks the end of the names; fits tells about the length of a name that
    // was found.
    EXPECT_FALSE(TakeNextFileName(&files, &fits));
}

} // namespace
