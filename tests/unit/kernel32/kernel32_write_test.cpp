// WriteFile where the disk or the process's file size limit is reached: the
// call fails with ERROR_DISK_FULL, never a signal, at once, and the handle
// stays sound.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <string>

#include "platform/win32.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

namespace {

const size_t MiB = 1024 * 1024;

HANDLE OpenForWriting(const std::string &name)
{
    return CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, CREATE_NEW,
                       FILE_ATTRIBUTE_ARCHIVE, NULL);
}

bool WriteAll(HANDLE file, const std::string &bytes)
{
    DWORD written = 0;
    return WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written,
                     NULL) &&
           written == bytes.size();
}

class WriteFileTest : public ::testing::Test {
protected:
    TempFolder folder_;
};

TEST_F(WriteFileTest, ALimitFailsTheWriteThatReachesIt)
{
    enum Limit { FullDisk, SizeLimit };
    std::string disk = folder_.Path("disk");
    ASSERT_EQ(mkdir(disk.c_str(), 0700), 0);
    for (Limit limit : {FullDisk, SizeLimit}) {
        SCOPED_TRACE(limit == FullDisk ? "full disk" : "size limit");
        ChildReport child = RunInChild([&]() -> std::string {
            std::string where = folder_.Path("limited");
            if (limit == FullDisk) {
                if (!MountSmallDisk(disk, "1m"))
                    return ChildSkipsText;
                where = disk + "/out";
            } else {
                struct rlimit fileSize = {MiB, MiB};
                if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0)
                    return "no file size limit";
            }
            HANDLE file = OpenForWriting(where);
            if (file == INVALID_HANDLE_VALUE)
                return "the file could not be created";
            // 1 MiB takes four pieces of 256 KiB, as the program writes.
            std::string piece(256 * 1024, 'w');
            int succeeded = 0;
            SetLastError(ERROR_SUCCESS);
            while (succeeded < 32 && WriteAll(file, piece))
                ++succeeded;
            if (GetLastError() != ERROR_DISK_FULL)
                return "the writes ended with error " +
                       std::to_string(GetLastError());
            if (succeeded > 4)
                return std::to_string(succeeded) + " writes passed";
            if (WriteAll(file, std::string(100, 'x')) ||
                GetLastError() != ERROR_DISK_FULL)
                return "a later small write did not fail";
            if (!SetEndOfFile(file) || !CloseHandle(file))
                return "the handle failed after a write failed";
            return "";
        });
        if (child.skipped)
            continue;
        EXPECT_EQ(child.failure, "");
    }
}

} // namespace
