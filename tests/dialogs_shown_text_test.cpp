// The GTK display's form of the program's bytes: shown as UTF-8, with what
// is not UTF-8 as U+FFFD, and mapped back to the same bytes wherever a
// person left the text as it was.

#include <gtest/gtest.h>

#include <string>

#include "platform/posix/gtk/gtk_shown_text.h"

namespace {

const std::string Unknown = "\xEF\xBF\xBD"; // U+FFFD

struct ShownCase {
    const char *label;
    std::string bytes;
    std::string shown;
};

class ShownTextTest : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownTextTest, IsUtf8WithEachOtherByteAsOneReplacement)
{
    EXPECT_EQ(shown_text::Shown(GetParam().bytes), GetParam().shown);
    // Nothing edited: the same bytes come back.
    EXPECT_EQ(shown_text::Edited(GetParam().bytes, GetParam().shown),
              GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ShownTextTest,
    ::testing::Values(
        ShownCase{"Ascii", "/home/a/report.txt", "/home/a/report.txt"},
        ShownCase{"Utf8", "caf\xC3\xA9 \xE6\x97\xA5\xF0\x9F\x98\x80",
                  "caf\xC3\xA9 \xE6\x97\xA5\xF0\x9F\x98\x80"},
        ShownCase{"Latin1", "caf\xE9.txt", "caf" + Unknown + ".txt"},
        ShownCase{"TwoBadBytes", "a\xE9\xE9", "a" + Unknown + Unknown},
        ShownCase{"CutShort", "a\xE6\x97", "a" + Unknown + Unknown},
        ShownCase{"Overlong", "\xC0\xAF", Unknown + Unknown},
        ShownCase{"Surrogate", "\xED\xA0\x80", Unknown + Unknown + Unknown},
        ShownCase{"AboveUnicode", "\xF4\x90\x80\x80",
                  Unknown + Unknown + Unknown + Unknown},
        ShownCase{"Empty", "", ""}),
    [](const ::testing::TestParamInfo<ShownCase> &info) {
        return std::string(info.param.label);
    });

struct EditCase {
    const char *label;
    std::string before; // the bytes the field was given
    std::string edited; // what the field shows after the edit
    std::string bytes;  // what the program reads back
};

class EditedTextTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditedTextTest, KeepsTheBytesOfWhatWasLeftAsItWas)
{
    EXPECT_EQ(shown_text::Edited(GetParam().before, GetParam().edited),
              GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, EditedTextTest,
    ::testing::Values(
        // Typing x at the end, then BackSpace, in two steps.
        EditCase{"TypedAtTheEnd", "caf\xE9.txt", "caf" + Unknown + ".txtx",
                 "caf\xE9.txtx"},
        EditCase{"TypedAndRubbedOut", "caf\xE9.txtx",
                 "caf" + Unknown + ".txt", "caf\xE9.txt"},
        EditCase{"TypedAtTheStart", "caf\xE9", "/caf" + Unknown,
                 "/caf\xE9"},
        EditCase{"TypedBetweenTwoBadBytes", "a\xE9\xE8",
                 "a" + Unknown + "x" + Unknown, "a\xE9x\xE8"},
        EditCase{"BadByteRubbedOut", "caf\xE9.txt", "caf.txt", "caf.txt"},
        // A character typed in place of the unknown one is what was typed.
        EditCase{"BadByteReplaced", "caf\xE9.txt", "caf\xC3\xA9.txt",
                 "caf\xC3\xA9.txt"},
        EditCase{"AllReplaced", "caf\xE9", "new", "new"},
        EditCase{"AllRubbedOut", "caf\xE9", "", ""},
        EditCase{"TypedIntoEmpty", "", "a" + Unknown, "a" + Unknown},
        // In a run of characters shown alike, which one went cannot be
        // seen: the edit is taken at the run's end.
        EditCase{"OneOfARunRubbedOut", "\xE9\xE8\xE7",
                 Unknown + Unknown, "\xE9\xE8"}),
    [](const ::testing::TestParamInfo<EditCase> &info) {
        return std::string(info.param.label);
    });

} // namespace
