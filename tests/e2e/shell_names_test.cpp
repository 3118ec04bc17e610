// names.sh, as bash sources it, gives every name of the program's headers
// the value the compiler gives it, and a text of any bytes comes back
// exactly, so that a scenario compares with what the program shows.

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <type_traits>
#include <vector>

#include "program_names.h"
#include "shell_quote.h"

#ifndef KESTRINE_SHELL_NAMES
#error "KESTRINE_SHELL_NAMES names the names.sh the build wrote"
#endif

namespace {

// What bash prints for a script, which is passed in a file of its own so
// that nothing in it is read by another shell first.
std::string BashOutput(const std::string &script)
{
    const char *folder = getenv("TMPDIR");
    std::string path = std::string(folder != NULL ? folder : "/tmp") +
                       "/kestrine-names-XXXXXX";
    int file = mkstemp(&path[0]);
    EXPECT_GE(file, 0);
    EXPECT_EQ((ssize_t)script.size(), write(file, script.data(), script.size()));
    close(file);
    std::string output;
    FILE *bash = popen(("bash " + path).c_str(), "r");
    EXPECT_NE(nullptr, bash);
    char chunk[4096];
    size_t got;
    while (bash != NULL && (got = fread(chunk, 1, sizeof chunk, bash)) > 0)
        output.append(chunk, got);
    EXPECT_EQ(0, bash != NULL ? pclose(bash) : -1);
    unlink(path.c_str());
    return output;
}

// The values bash prints, each ended by a NUL, which no text holds.
std::vector<std::string> Values(const std::string &output)
{
    std::vector<std::string> values;
    size_t start = 0, end;
    while ((end = output.find('\0', start)) != std::string::npos) {
        values.push_back(output.substr(start, end - start));
        start = end + 1;
    }
    return values;
}

template <typename Value> std::string AsText(const Value &value)
{
    if constexpr (std::is_integral<Value>::value)
        return std::to_string((long long)value);
    else
        return value;
}

std::string Printed(const std::string &name)
{
    return "printf '%s\\0' \"$" + name + "\"\n";
}

TEST(ShellNames, EveryNameIsWhatTheCompilerMakesOfIt)
{
    std::vector<std::string> expected;
    std::string script = "set -eu\nsource '" KESTRINE_SHELL_NAMES "'\n";
#define KESTRINE_NAME(name)                                                   \
    expected.push_back(AsText(name));                                         \
    script += Printed(#name);
#include "shell_names_list.h"
#undef KESTRINE_NAME
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(expected, Values(BashOutput(script)));
}

TEST(ShellNames, TheDialogsAreNamedByTheirCaptions)
{
    std::string script = "set -eu\nsource '" KESTRINE_SHELL_NAMES "'\n" +
                         Printed("Caption_IDD_MAIN");
    EXPECT_EQ(std::vector<std::string>{AppCaption},
              Values(BashOutput(script)));
}

TEST(ShellNames, AnyTextComesBackExactly)
{
    const std::vector<std::string> texts = {
        "",
        "it's",
        "a \\ backslash, \\x41 and \\n",
        "$HOME `id` $(id) ${HOME} !!",
        "two\r\nlines\n",
        "tab\tand \x01\x1f\x7f",
        "caf\xc3\xa9 \xff\x80",
        "\"quoted\" and '' and $'",
    };
    std::string script = "set -eu\n";
    for (size_t i = 0; i < texts.size(); ++i)
        script += ShellAssignment("Text" + std::to_string(i), texts[i]);
    for (size_t i = 0; i < texts.size(); ++i)
        script += Printed("Text" + std::to_string(i));
    EXPECT_EQ(texts, Values(BashOutput(script)));
}

} // namespace
