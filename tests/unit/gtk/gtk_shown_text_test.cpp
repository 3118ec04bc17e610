// The GTK display's form of the program's bytes: shown as UTF-8, with what
// is not UTF-8 as U+FFFD, and mapped back to the same bytes wherever a
// person left the text as it was.

#include <gtest/gtest.h>

#include <string>

#include "gtk_shown_text.h"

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

// Typing and rubbing out as GTK tells them, at character places: exact
// even inside a run of characters shown alike.
struct ChangeCase {
    const char *label;
    std::string before;
    bool insert;          // else delete
    size_t at, to;        // characters; to for a deletion only
    std::string typed;    // for an insertion only
    std::string bytes;    // what the program reads back
};

class ChangedTextTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangedTextTest, KeepsTheBytesOfEveryOtherCharacter)
{
    const ChangeCase &c = GetParam();
    EXPECT_EQ(c.insert ? shown_text::Inserted(c.before, c.at, c.typed)
                       : shown_text::Deleted(c.before, c.at, c.to),
              c.bytes);
}

const size_t ToTheEnd = (size_t)-1;

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedTextTest,
    ::testing::Values(
        ChangeCase{"FirstOfARunRubbedOut", "x\xE9\xE8.txt", false, 1, 2, "",
                   "x\xE8.txt"},
        ChangeCase{"TypedInsideARun", "\xE9\xE8", true, 1, 0, "-",
                   "\xE9-\xE8"},
        ChangeCase{"TypedAfterAUtf8Character", "\xC3\xA9\xE9", true, 1, 0,
                   "x", "\xC3\xA9x\xE9"},
        ChangeCase{"TypedAtTheEnd", "caf\xE9", true, 4, 0, "x",
                   "caf\xE9x"},
        ChangeCase{"TypedPastTheEnd", "caf\xE9", true, 9, 0, "x",
                   "caf\xE9x"},
        ChangeCase{"RubbedOutToTheEnd", "caf\xE9.txt", false, 3, ToTheEnd,
                   "", "caf"},
        ChangeCase{"NothingRubbedOut", "caf\xE9", false, 2, 2, "",
                   "caf\xE9"},
        ChangeCase{"ABackwardRangeRemovesNothing", "caf\xE9", false, 3, 1,
                   "", "caf\xE9"}),
    [](const ::testing::TestParamInfo<ChangeCase> &info) {
        return std::string(info.param.label);
    });

} // namespace
