// One reading of errno for every part: the file calls' errors, and the
// registry's, which differ only where its exceptions say.
#include <gtest/gtest.h>

#include <errno.h>
#include <sys/resource.h>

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

} // namespace
