// One reading of errno for every part: the file calls' errors, and the
// registry's, which differ only where its exceptions say.
#include <gtest/gtest.h>

#include <errno.h>

#include "kernel32_errors.h"

namespace {

struct ErrnoCase {
    int error;
    DWORD files;
    LONG registry;
};

const ErrnoCase Cases[] = {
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

} // namespace
