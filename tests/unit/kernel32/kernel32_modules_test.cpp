// LoadLibraryA and GetProcAddress over the modules the stand-in's parts
// provide: found by file name without regard to case, their calls by
// exact name, and anything else refused with Windows' error codes.

#include <gtest/gtest.h>

#include "kernel32_modules.h"

namespace {

intptr_t WINAPI Answer()
{
    return 42;
}

const kernel32::ModuleCall Calls[] = {{"Answer", (FARPROC)Answer}};

TEST(ModulesTest, FindsAProvidedModuleAndItsCallsOnly)
{
    kernel32::ProvideModule("answers.dll", Calls, 1);

    HMODULE module = LoadLibraryA("ANSWERS.DLL");
    ASSERT_NE(module, (HMODULE)NULL);
    EXPECT_EQ(LoadLibraryA("answers.dll"), module);
    FARPROC call = GetProcAddress(module, "Answer");
    ASSERT_NE(call, (FARPROC)NULL);
    EXPECT_EQ(call(), 42);

    SetLastError(0);
    EXPECT_EQ(GetProcAddress(module, "answer"), (FARPROC)NULL);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(1)), (FARPROC)NULL);

    SetLastError(0);
    EXPECT_EQ(LoadLibraryA("questions.dll"), (HMODULE)NULL);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(GetProcAddress((HMODULE)&module, "Answer"), (FARPROC)NULL);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

intptr_t WINAPI Question()
{
    return 7;
}

const kernel32::ModuleCall OtherCalls[] = {{"Question", (FARPROC)Question}};

// Two parts stand in for one DLL, each with its own calls: one handle
// finds both, as the shell's drop and recent-files calls are found.
TEST(ModulesTest, TwoPartsProvideCallsOfOneModule)
{
    kernel32::ProvideModule("shared.dll", Calls, 1);
    kernel32::ProvideModule("Shared.dll", OtherCalls, 1);
    kernel32::ProvideModule("shared.dll", Calls, 1);
    HMODULE module = LoadLibraryA("shared.dll");
    ASSERT_NE(module, (HMODULE)NULL);
    FARPROC answer = GetProcAddress(module, "Answer");
    FARPROC question = GetProcAddress(module, "Question");
    ASSERT_NE(answer, (FARPROC)NULL);
    ASSERT_NE(question, (FARPROC)NULL);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(question(), 7);
}

} // namespace
