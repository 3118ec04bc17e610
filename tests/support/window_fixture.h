// A started program whose windows a test drives as a person would: a fresh
// key store loaded, the instance set, and no fault left by the dialog
// manager at the end.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "program_fixture.h"

class WindowTest : public ProgramTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the main window as the program does, with script as its user.
    INT_PTR RunMainWindow(std::function<void(HWND)> script);

    // Opens the window of templateId with the main window's button, and
    // lets script use it; notes how the main window fared meanwhile.
    void RunOverMainWindow(int button, int templateId,
                           std::function<void(HWND)> script);

    // The boxes shown so far, each checked to belong to owner.
    std::vector<std::string> BoxesOf(HWND owner) const;

    HWND main_ = NULL;
    HWND child_ = NULL;
    bool mainEnabledDuring_ = true;
    bool mainUsableAfter_ = false;
    bool childOpenAfter_ = true;
};

// One way for a person to close a window.
struct CloseWay {
    const char *label;
    bool (*close)(HWND);
};

void PrintTo(const CloseWay &way, std::ostream *out);
std::string CloseWayName(const ::testing::TestParamInfo<CloseWay> &info);
