// One reading of errno for every part: the file calls' errors, and the
// registry's, which differ only where its exceptions say.
#include <gtest/gtest.h>

#include <errno.h>
#include <sys/resource.h>

#include <iterator>
#include <string>
#include <vector>

#include "kernel32_errors.h"

namespace {

struct ErrnoCase {
    int error;
    DWORD files;
    LONG registry;
};

const ErrnoCase Cases[] = {
    {0, ERROR_SUCCESS, ERROR_SUCCESS},
    {ENOENT, ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND},
    {ENOTDIR, ERROR_PATH_NOT_FOUND, ERROR_PATH_NOT_FOUND},
    {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE, ERROR_PATH_NOT_FOUND},
    {ELOOP, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED},
    {EACCES, ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED},
    {EEXIST, ERROR_FILE_EXISTS, ERROR_ACCESS_DENIED},
    {ENOSPC, ERROR_DISK_FULL, ERROR_DISK_FULL},
    {EDQUOT, ERROR_DISK_FULL, ERROR_DISK_FULL},
    {EFBIG, ERROR_DISK_FULL, ERROR_DISK_FULL},
    {ENOMEM, ERROR_NOT_ENOUGH_MEMORY, ERROR_NOT_ENOUGH_MEMORY},
    {EMFILE, ERROR_TOO_MANY_OPEN_FILES, ERROR_ACCESS_DENIED},
    {EIO, ERROR_GEN_FAILURE, ERROR_ACCESS_DENIED},
};

TEST(ErrorFromErrno, TheRegistryDiffersOnlyByItsExceptions)
{
    for (const ErrnoCase &c : Cases) {
        EXPECT_EQ(kernel32::ErrorFromErrno(c.error), c.files) << c.error;
        EXPECT_EQ(kernel32::RegistryErrorFromErrno(c.error), c.registry)
            << c.error;
    }
}

// A length refused as too large is the file system's limit, unless the
// process's own file size limit is what refused it.
TEST(LengthErrorFromErrno, TooLargeForTheFileSystemOrPastTheSizeLimit)
{
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    EXPECT_EQ(kernel32::LengthErrorFromErrno(ENOSPC, 1ull << 32),
              (DWORD)ERROR_DISK_FULL);
    struct rlimit limit = {1 << 20, saved.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    EXPECT_EQ(kernel32::LengthErrorFromErrno(EFBIG, 1 << 20),
              (DWORD)ERROR_FILE_TOO_LARGE);
    EXPECT_EQ(kernel32::LengthErrorFromErrno(EFBIG, (1 << 20) + 1),
              (DWORD)ERROR_DISK_FULL);
    setrlimit(RLIMIT_FSIZE, &saved);
    if (saved.rlim_cur == RLIM_INFINITY) {
        EXPECT_EQ(kernel32::LengthErrorFromErrno(EFBIG, 1ull << 40),
                  (DWORD)ERROR_FILE_TOO_LARGE);
    }
}

// Every error a failing file call can leave has words for the user, one
// line ending as Windows ends it: the errno values read above, and those
// the file calls set themselves.
TEST(FormatMessageA, EveryFileErrorHasOneLineOfWords)
{
    std::vector<DWORD> errors;
    const int others[] = {EPERM, EROFS, EISDIR, ETXTBSY, EBADF, EINVAL,
                          ENFILE, EXDEV};
    for (const ErrnoCase &c : Cases)
        errors.push_back(c.files);
    for (int error : others)
        errors.push_back(kernel32::ErrorFromErrno(error));
    const DWORD setByTheCalls[] = {
        ERROR_SHARING_VIOLATION, ERROR_HANDLE_EOF,       ERROR_FILE_INVALID,
        ERROR_USER_MAPPED_FILE,  ERROR_FILE_TOO_LARGE,   ERROR_INVALID_NAME,
        ERROR_NOT_SUPPORTED,     ERROR_HANDLE_DISK_FULL, ERROR_INVALID_HANDLE};
    errors.insert(errors.end(), std::begin(setByTheCalls),
                  std::end(setByTheCalls));
    for (DWORD error : errors) {
        if (error == ERROR_SUCCESS)
            continue;
        char words[256];
        DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM |
                                          FORMAT_MESSAGE_IGNORE_INSERTS,
                                      NULL, error, 0, words, sizeof words,
                                      NULL);
        ASSERT_GT(length, 2u) << "no words for error " << error;
        std::string text(words, length);
        EXPECT_EQ(text.find_first_of("\r\n"), length - 2) << text;
        EXPECT_EQ(text.substr(length - 2), "\r\n") << text;
    }
}

TEST(FormatMessageA, FailsForAnErrorWithoutWordsOrABufferTooSmall)
{
    const DWORD flags =
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    char words[256] = "untouched";
    EXPECT_EQ(FormatMessageA(flags, NULL, 0x7FFF, 0, words, sizeof words,
                             NULL),
              0u);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_MR_MID_NOT_FOUND);
    EXPECT_EQ(FormatMessageA(flags, NULL, ERROR_DISK_FULL, 0, words, 4, NULL),
              0u);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    // Inserts would need arguments the program never gives.
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, NULL,
                             ERROR_DISK_FULL, 0, words, sizeof words, NULL),
              0u);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

} // namespace
