// A test fixture that gives each test a fresh program: a zeroed AppState,
// no recorded message boxes, its own registry and a private current folder.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "headless.h"
#include "temp_folder.h"

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The texts of the boxes shown so far, oldest first.
    std::vector<std::string> BoxTexts() const;
    // The one box shown since the last ClearMessageBoxes; fails otherwise.
    headless::MessageBoxRecord OnlyBox() const;
    // The one box shown was this text with these flags, owned by owner,
    // with the program's caption; the record is cleared for the next.
    void ExpectOnlyBox(HWND owner, const char *text, UINT flags) const;

    TempFolder folder_;
    std::unique_ptr<PrivateRegistry> registry_;
    std::unique_ptr<CurrentDirectory> here_;
};

// A failure's text as the user is told it: the program's text, then on a
// second line the system's words for the error, when it is one.
std::string Told(const char *text, DWORD reason);

// Bytes 0, 1, 2, ... as a string of the given length.
std::string CountingBytes(size_t length);
