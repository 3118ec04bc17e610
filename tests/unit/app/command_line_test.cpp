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

// The options, as the Windows rules split the line: a word that starts
// with "-" is one until "--", wherever it stands.
TEST(CommandLineRequest, OptionsAnywhereUntilTheEndOfOptions)
{
    struct Case {
        const char *line;
        CommandLineRequest request;
        BOOL replace;
        const char *firstFile; // "" when the request takes none
    };
    const Case cases[] = {
        {"kestrine", OpenWindow, FALSE, ""},
        {"kestrine notes.txt", OpenWindow, FALSE, ""},
        {"kestrine a.txt b.txt", OpenWindow, FALSE, ""},
        {"kestrine --help", ShowUsage, FALSE, ""},
        {"kestrine \"--help\"", ShowUsage, FALSE, ""},
        {"kestrine --version", ShowVersion, FALSE, ""},
        {"kestrine --help other.txt", ShowUsage, FALSE, ""},
        {"kestrine --cipher a.txt --help", ShowUsage, FALSE, ""},
        {"kestrine other.txt --cipher", CipherFiles, FALSE, "other.txt"},
        {"kestrine ./--cipher", OpenWindow, FALSE, ""},
        {"kestrine -- --cipher", OpenWindow, FALSE, ""},
        {"kestrine --cipher a.txt b.txt", CipherFiles, FALSE, "a.txt"},
        {"kestrine --cipher -- --cipher", CipherFiles, FALSE, "--cipher"},
        {"kestrine --cipher -- --", CipherFiles, FALSE, "--"},
        {"kestrine --cipher -- -", CipherFiles, FALSE, "-"},
        {"kestrine --cipher -", CipherFiles, FALSE, "-"},
        {"kestrine --cipher ./--replace", CipherFiles, FALSE, "./--replace"},
        {"kestrine --decipher a.xor", DecipherFiles, FALSE, "a.xor"},
        {"kestrine --decipher --replace a.xor", DecipherFiles, TRUE, "a.xor"},
        {"kestrine --replace --decipher a.xor", DecipherFiles, TRUE, "a.xor"},
        {"kestrine --decipher a.xor --replace", DecipherFiles, TRUE, "a.xor"},
        {"kestrine --replace --cipher a.txt", CipherFiles, TRUE, "a.txt"},
        {"kestrine --decipher \"my file.xor\"", DecipherFiles, FALSE, "my file.xor"},
        {"kestrine --cipher -o out a.txt", CipherFiles, FALSE, "a.txt"},
        {"kestrine --cipher --output=out a.txt", CipherFiles, FALSE, "a.txt"},
        {"kestrine -q --cipher a.txt", CipherFiles, FALSE, "a.txt"},
        {"kestrine --export-key my.conf", ExportKey, FALSE, ""},
        {"kestrine --import-key=my.conf --replace", ImportKey, TRUE, ""},
        {"kestrine --cipher", UsageMistake, FALSE, ""},
        {"kestrine --cipher   ", UsageMistake, FALSE, ""},
        {"kestrine --cipher --", UsageMistake, FALSE, ""},
        {"kestrine --ciper a.txt", UsageMistake, FALSE, ""},
        {"kestrine a.txt --ciper", UsageMistake, FALSE, ""},
        {"kestrine --CIPHER a.txt", UsageMistake, FALSE, ""},
        {"kestrine --cipher=a.txt", UsageMistake, FALSE, ""},
        {"kestrine --decipher --replace", UsageMistake, FALSE, ""},
        {"kestrine --replace a.xor", UsageMistake, FALSE, ""},
        {"kestrine -q a.xor", UsageMistake, FALSE, ""},
        {"kestrine -o out a.xor", UsageMistake, FALSE, ""},
        {"kestrine -", UsageMistake, FALSE, ""},
        {"kestrine --cipher --cipher a", UsageMistake, FALSE, ""},
        {"kestrine --cipher --decipher a", UsageMistake, FALSE, ""},
        {"kestrine --decipher --replace --replace a", UsageMistake, FALSE, ""},
        {"kestrine --cipher a b -o out", UsageMistake, FALSE, ""},
        {"kestrine --cipher a -o", UsageMistake, FALSE, ""},
        {"kestrine --cipher a -o \"\"", UsageMistake, FALSE, ""},
        {"kestrine --cipher a -o x -o y", UsageMistake, FALSE, ""},
        {"kestrine --cipher - -", UsageMistake, FALSE, ""},
        {"kestrine --export-key", UsageMistake, FALSE, ""},
        {"kestrine --export-key k.conf other", UsageMistake, FALSE, ""},
        {"kestrine --export-key k.conf -o out", UsageMistake, FALSE, ""},
        {"kestrine --import-key k.conf --cipher a", UsageMistake, FALSE, ""},
    };
    for (const Case &c : cases) {
        ResetAppState();
        BOOL replace = FALSE;
        const char *files = NULL;
        CommandLineRequest request = ReadCommandLineRequest(c.line, &replace, &files);
        EXPECT_EQ(request, c.request) << c.line;
        if (request == UsageMistake) {
            EXPECT_NE(App.CommandLine.MistakeAfter, nullptr) << c.line;
        }
        if (request != CipherFiles && request != DecipherFiles &&
            request != ExportKey && request != ImportKey)
            continue;
        EXPECT_EQ(replace, c.replace) << c.line;
        if (request == ExportKey || request == ImportKey) {
            EXPECT_STREQ(App.CommandLine.KeyFileName, "my.conf") << c.line;
            continue;
        }
        BOOL fits = FALSE;
        ASSERT_TRUE(TakeNextFileName(&files, &fits)) << c.line;
        EXPECT_TRUE(fits);
        EXPECT_STREQ(App.InFileName, c.firstFile) << c.line;
    }
}

// The one line a mistake is told with names the word at fault.
TEST(CommandLineRequest, MistakeLineNamesTheWord)
{
    struct Case {
        const char *line;
        const char *told;
    };
    const Case cases[] = {
        {"kestrine --ciper f",
         "kestrine: unknown option --ciper ; see kestrine --help !\n"},
        {"kestrine --cipher f -q --oops -x",
         "kestrine: unknown option --oops ; see kestrine --help !\n"},
        {"kestrine --cipher f -o",
         "kestrine: -o needs a file name after it ; see kestrine --help !\n"},
        {"kestrine --decipher f --cipher",
         "kestrine: --cipher cannot be given with another request ; see kestrine --help !\n"},
        {"kestrine --export-key k f",
         "kestrine: unexpected file name f ; see kestrine --help !\n"},
        {"kestrine --cipher a b --output x",
         "kestrine: --output names the output of one file, and more are given ; see "
         "kestrine --help !\n"},
    };
    for (const Case &c : cases) {
        ResetAppState();
        BOOL replace = FALSE;
        const char *files = NULL;
        ASSERT_EQ(ReadCommandLineRequest(c.line, &replace, &files), UsageMistake) << c.line;
        char told[MAX_PATH + 256];
        UsageMistakeLine(told);
        EXPECT_STREQ(told, c.told) << c.line;
    }
}

// The names after -o and the key options are taken whole, and are no
// files to do; -q is noted.
TEST(CommandLineRequest, OptionNamesAreKeptAndPassedOver)
{
    ResetAppState();
    BOOL replace = FALSE;
    const char *files = NULL;
    ASSERT_EQ(ReadCommandLineRequest("kestrine -o \"my out.xor\" --cipher -q in.txt",
                                     &replace, &files),
              CipherFiles);
    EXPECT_STREQ(App.CommandLine.OutputName, "my out.xor");
    EXPECT_TRUE(App.CommandLine.Quiet);
    BOOL fits = FALSE;
    ASSERT_TRUE(TakeNextFileName(&files, &fits));
    EXPECT_STREQ(App.InFileName, "in.txt");
    EXPECT_FALSE(TakeNextFileName(&files, &fits));

    ResetAppState();
    ASSERT_EQ(ReadCommandLineRequest("kestrine --decipher --output=- a.xor", &replace, &files),
              DecipherFiles);
    EXPECT_STREQ(App.CommandLine.OutputName, "-");
    EXPECT_FALSE(App.CommandLine.Quiet);

    // A name after -o that is too long is no shorter name.
    ResetAppState();
    const std::string line = "kestrine --cipher a -o " + std::string(MAX_PATH, 'n');
    EXPECT_EQ(ReadCommandLineRequest(line.c_str(), &replace, &files), UsageMistake);
    EXPECT_STREQ(App.CommandLine.OutputName, "");
}

// Each name in turn, decoded whole; one too long is said so and skipped,
// and the ones after it still come.
TEST(CommandLineRequest, FileNamesComeOneByOne)
{
    ResetAppState();
    const std::string tooLong(MAX_PATH, 'n');
    const std::string line =
        "kestrine --cipher a \"b c\" -- " + tooLong + " d\\\"e";
    BOOL replace = FALSE;
    const char *files = NULL;
    ASSERT_EQ(ReadCommandLineRequest(line.c_str(), &replace, &files), CipherFiles);
    const char *const expected[] = {"a", "b c", "", "d\"e"};
    const BOOL fitting[] = {TRUE, TRUE, FALSE, TRUE};
    for (int i = 0; i < 4; ++i) {
        BOOL fits = FALSE;
        ASSERT_TRUE(TakeNextFileName(&files, &fits)) << i;
        EXPECT_EQ(fits, fitting[i]) << i;
        EXPECT_STREQ(App.InFileName, expected[i]) << i;
    }
    BOOL fits = FALSE;
    EXPECT_FALSE(TakeNextFileName(&files, &fits));
}

} // namespace
