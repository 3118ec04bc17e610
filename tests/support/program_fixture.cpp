/*
 * Builds a private world for one test and takes it down again, so that tests share neither files,
 * registry nor driver records. Setting up goes from the folders to the objects that point the
 * process at them, then clears the program's and the driver's state. The box checks read what the
 * driver has recorded since.
 */
#include "program_fixture.h"

#include <sys/stat.h>

#include "app/texts.h"

void ProgramTest::SetUp()
{
    mkdir(folder_.Path("config").c_str(), 0700);
    mkdir(folder_.Path("work").c_str(), 0700);
    registry_.reset(new PrivateRegistry(folder_.Path("config")));
    here_.reset(new CurrentDirectory(folder_.Path("work")));
    ResetAppState();
    headless::Reset();
}

void ProgramTest::TearDown()
{
    // The process leaves the work folder before folder_, destroyed after this, removes it.
    here_.reset();
    registry_.reset();
    headless::Reset();
}

std::vector<std::string> ProgramTest::BoxTexts() const
{
    std::vector<std::string> texts;
    for (const auto &box : headless::MessageBoxes())
        texts.push_back(box.text);
    return texts;
}

headless::MessageBoxRecord ProgramTest::OnlyBox() const
{
    const auto &boxes = headless::MessageBoxes();
    EXPECT_EQ(boxes.size(), 1u);
    // EXPECT_EQ only records a failure and goes on, so an empty list must not reach back().
    if (boxes.empty())
        return headless::MessageBoxRecord{nullptr, "", "", 0};
    return boxes.back();
}

void ProgramTest::ExpectOnlyBox(HWND owner, const char *text,
                                UINT flags) const
{
    headless::MessageBoxRecord box = OnlyBox();
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.flags, flags);
    EXPECT_EQ(box.owner, owner);
    EXPECT_EQ(box.caption, AppCaption);
    headless::ClearMessageBoxes();
}

std::string Told(const char *text, DWORD reason)
{
    char words[512];
    DWORD length = reason == ERROR_SUCCESS
                       ? 0
                       : FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        NULL, reason, 0, words, sizeof words,
                                        NULL);
    if (length == 0)
        return text;
    // The line end the system's words come with is left out.
    while (length > 0 && (words[length - 1] == '\r' || words[length - 1] == '\n'))
        --length;
    return std::string(text) + "\r\n" + std::string(words, length);
}

std::string CountingBytes(size_t length)
{
    std::string bytes(length, '\0');
    // Byte i is 3 + 7i modulo 256: 3, 10, 17, and 6 at index 37, where 262 wraps.
    for (size_t i = 0; i < length; ++i)
        bytes[i] = (char)(i * 7 + 3);
    return bytes;
}
