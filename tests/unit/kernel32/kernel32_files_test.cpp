// Opening files with Windows dispositions and share modes, reading, the file
// pointer and the end of file.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/win32.h"
#include "tests/support/temp_folder.h"

namespace {

// Tests that create a file or change its length ask for both rights, since a handle from Open can
// do no more than the access it was opened with.
const DWORD ReadWrite = GENERIC_READ | GENERIC_WRITE;
// Lets a second handle, reader or writer, be open beside the first. Without both flags, a test
// that keeps two handles on a file could meet a sharing violation instead of the result it checks.
const DWORD ShareBoth = FILE_SHARE_READ | FILE_SHARE_WRITE;

// Passes no template file, so tests that need one call CreateFileA themselves. A refused open
// comes back as INVALID_HANDLE_VALUE, not NULL, with the reason in the last error, which must be
// read before another call replaces it.
HANDLE Open(const std::string &name, DWORD access, DWORD share,
            DWORD disposition)
{
    return CreateFileA(name.c_str(), access, share, NULL, disposition,
                       FILE_ATTRIBUTE_ARCHIVE, NULL);
}

// GoogleTest builds a new fixture object for each test, so a test has its own TempFolder and can
// reuse a name such as "file" without meeting what another test left.
class FileTest : public ::testing::Test {
protected:
    TempFolder folder_;
};

// --- dispositions ---------------------------------------------------------

TEST_F(FileTest, NewFilesArePrivateToTheUser)
{
    // With the umask cleared, 0600 can come only from the open itself; under a umask of 077 a file
    // requested as 0666 would end up as 0600 too. The umask belongs to the whole process, so it is
    // put back before the first ASSERT that could leave the test.
    mode_t previous = umask(0);
    HANDLE created = Open(folder_.Path("new"), ReadWrite, 0, CREATE_NEW);
    HANDLE always = Open(folder_.Path("always"), ReadWrite, 0, CREATE_NEW);
    umask(previous);
    ASSERT_NE(created, INVALID_HANDLE_VALUE);
    ASSERT_NE(always, INVALID_HANDLE_VALUE);
    EXPECT_EQ(folder_.Mode("new"), 0600u);
    EXPECT_EQ(folder_.Mode("always"), 0600u);
    CloseHandle(created);
    CloseHandle(always);
}

// A template gives a new file its permission bits under the umask, as cp
// gives a copy; an existing file keeps its own, and a template that was not
// opened for reading is refused, as on Windows.
TEST_F(FileTest, NewFilesTakeTheTemplatesBitsUnderTheUmask)
{
    folder_.Write("model", "m");
    // chmod sets the bits exactly, whatever the umask is, so the starting modes are known.
    chmod(folder_.Path("model").c_str(), 0755);
    folder_.Write("existing", "e");
    chmod(folder_.Path("existing").c_str(), 0604);
    HANDLE model = Open(folder_.Path("model"), GENERIC_READ, FILE_SHARE_READ,
                        OPEN_EXISTING);
    ASSERT_NE(model, INVALID_HANDLE_VALUE);
    // The umask takes the group's write bit and all the others' bits: 0755 & ~027 is 0750 for the
    // new file. The existing file must stay at 0604; masking it would give 0600 and copying the
    // template 0750, so either mistake would show.
    mode_t previous = umask(027);
    HANDLE created =
        CreateFileA(folder_.Path("new").c_str(), ReadWrite, 0, NULL,
                    CREATE_NEW, FILE_ATTRIBUTE_ARCHIVE, model);
    HANDLE existing =
        CreateFileA(folder_.Path("existing").c_str(), ReadWrite, 0, NULL,
                    OPEN_EXISTING, FILE_ATTRIBUTE_ARCHIVE, model);
    umask(previous);
    ASSERT_NE(created, INVALID_HANDLE_VALUE);
    ASSERT_NE(existing, INVALID_HANDLE_VALUE);
    EXPECT_EQ(folder_.Mode("new"), 0750u);
    EXPECT_EQ(folder_.Mode("existing"), 0604u);
    CloseHandle(created);
    CloseHandle(existing);
    CloseHandle(model);

    // The model itself is the same file as before, but this handle has write access alone, so the
    // missing read access is what gets the template refused. The refusal must come before the new
    // file is made, hence the check that "refused" does not exist.
    HANDLE writer = Open(folder_.Path("model"), GENERIC_WRITE, ShareBoth,
                         OPEN_EXISTING);
    EXPECT_EQ(CreateFileA(folder_.Path("refused").c_str(), ReadWrite, 0, NULL,
                          CREATE_NEW, FILE_ATTRIBUTE_ARCHIVE, writer),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_FALSE(folder_.Exists("refused"));
    CloseHandle(writer);
}

// Read-only is the owner's write bit: set, it takes every write bit away;
// cleared, it gives the owner's back. Reading needs a reader's handle,
// setting a writer's, and the stand-in changes no time.
TEST_F(FileTest, ReadOnlyAttributeIsTheOwnersWriteBit)
{
    folder_.Write("file", "f");
    // Made read-only while a writer's handle is open, as a template makes it.
    HANDLE file = Open(folder_.Path("file"), ReadWrite, ShareBoth,
                       OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Mode 0464 leaves the group its write bit and takes the owner's, so the attribute must be
    // reported from the owner's bit alone. The handle was opened earlier and keeps its write
    // access, because Linux checks permissions at open.
    chmod(folder_.Path("file").c_str(), 0464);
    FILE_BASIC_INFO basic;
    ASSERT_TRUE(GetFileInformationByHandleEx(file, FileBasicInfo, &basic,
                                             sizeof basic));
    EXPECT_EQ(basic.FileAttributes & FILE_ATTRIBUTE_READONLY,
              FILE_ATTRIBUTE_READONLY);
    EXPECT_NE(basic.LastWriteTime.QuadPart, 0);

    // The zeroed times ask for no change to them. The archive attribute is a nonzero value without
    // the read-only flag, which clears read-only: 0464 gains 0200 and becomes 0664. Setting the
    // flag afterwards removes 0222, which leaves 0444.
    FILE_BASIC_INFO change = {};
    change.FileAttributes = FILE_ATTRIBUTE_ARCHIVE;
    ASSERT_TRUE(SetFileInformationByHandle(file, FileBasicInfo, &change,
                                           sizeof change));
    EXPECT_EQ(folder_.Mode("file"), 0664u);
    change.FileAttributes = FILE_ATTRIBUTE_READONLY;
    ASSERT_TRUE(SetFileInformationByHandle(file, FileBasicInfo, &change,
                                           sizeof change));
    EXPECT_EQ(folder_.Mode("file"), 0444u);
    // The request is otherwise the one that just succeeded, so this single nonzero time is what
    // causes the refusal.
    change.LastWriteTime.QuadPart = 1;
    EXPECT_FALSE(SetFileInformationByHandle(file, FileBasicInfo, &change,
                                            sizeof change));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    CloseHandle(file);

    HANDLE reader = Open(folder_.Path("file"), GENERIC_READ, ShareBoth,
                         OPEN_EXISTING);
    // An empty request would change nothing, yet it must fail: the access of the handle is checked
    // regardless of what is asked. The file is at 0444 by now, which still lets a reader open it.
    change = FILE_BASIC_INFO{};
    EXPECT_FALSE(SetFileInformationByHandle(reader, FileBasicInfo, &change,
                                            sizeof change));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_EQ(folder_.Mode("file"), 0444u);
    CloseHandle(reader);
}

// The basic information's times are 100 ns ticks since 1601: the last
// write time is the file's modification time, and the change time, the
// status change, moves with a write through another handle.
TEST_F(FileTest, BasicTimesAreTheFilesAndFollowOtherWriters)
{
    folder_.Write("file", "before");
    // The first entry is the access time, the second the modification time. The nanoseconds are a
    // multiple of 100, so they convert to exactly 1234567 ticks with nothing rounded off.
    const struct timespec set[2] = {{1700000000, 123456700},
                                    {1700000000, 123456700}};
    ASSERT_EQ(utimensat(AT_FDCWD, folder_.Path("file").c_str(), set, 0), 0);
    HANDLE file = Open(folder_.Path("file"), GENERIC_READ, ShareBoth,
                       OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    FILE_BASIC_INFO basic;
    ASSERT_TRUE(GetFileInformationByHandleEx(file, FileBasicInfo, &basic,
                                             sizeof basic));
    // 11644473600 is the number of seconds from 1601 to 1970. The sum is 13344473600 seconds, or
    // 133444736000000000 ticks, and the fraction makes it 133444736001234567.
    EXPECT_EQ((unsigned long long)basic.LastWriteTime.QuadPart,
              (1700000000ull + 11644473600ull) * 10000000ull + 1234567);
    // utimensat cannot choose the status change time, which the kernel sets itself, so the
    // expected value has to be read back with stat.
    struct stat info;
    ASSERT_EQ(stat(folder_.Path("file").c_str(), &info), 0);
    EXPECT_EQ((unsigned long long)basic.ChangeTime.QuadPart,
              ((unsigned long long)info.st_ctim.tv_sec + 11644473600ull) *
                      10000000ull +
                  (unsigned long long)info.st_ctim.tv_nsec / 100);

    // File times come from a clock that moves in steps of some milliseconds. Without the pause,
    // the second write could get the same change time as the first. Both texts are six bytes long,
    // so the times and not the size must reveal the write.
    usleep(20000);
    folder_.Write("file", "after!");
    FILE_BASIC_INFO later;
    ASSERT_TRUE(GetFileInformationByHandleEx(file, FileBasicInfo, &later,
                                             sizeof later));
    EXPECT_GT(later.ChangeTime.QuadPart, basic.ChangeTime.QuadPart);
    EXPECT_GT(later.LastWriteTime.QuadPart, basic.LastWriteTime.QuadPart);
    CloseHandle(file);
    EXPECT_FALSE(GetFileInformationByHandleEx(file, FileBasicInfo, &later,
                                              sizeof later));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

TEST_F(FileTest, RelativeNamesStartAtTheCurrentDirectory)
{
    folder_.Write("here.txt", "here");
    // The name opened below has no folder part, so it can be found only if it is looked up from
    // the folder where here.txt was written.
    CurrentDirectory inside(folder_.Root());
    HANDLE file = Open("here.txt", GENERIC_READ, FILE_SHARE_READ,
                       OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
}

struct RefusedNameCase {
    const char *name;
    DWORD disposition;
    DWORD error;
};

class RefusedNameTest : public ::testing::TestWithParam<RefusedNameCase> {
protected:
    TempFolder folder_;
};

// One folder is made beforehand, both as a target for the cases that name it and as the one entry
// the final count expects. A refused open that had left a file behind would make the count 2.
TEST_P(RefusedNameTest, FailsWithoutCreatingAnything)
{
    mkdir(folder_.Path("folder").c_str(), 0700);
    CurrentDirectory inside(folder_.Root());
    // Clears the last error, so a code left by an earlier call cannot pass for the one expected
    // here.
    SetLastError(0);
    HANDLE file =
        Open(GetParam().name, ReadWrite, 0, GetParam().disposition);
    EXPECT_EQ(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)GetParam().error);
    DIR *listing = opendir(".");
    ASSERT_NE(listing, nullptr);
    int entries = 0;
    while (struct dirent *entry = readdir(listing))
        if (entry->d_name[0] != '.')
            ++entries;
    closedir(listing);
    EXPECT_EQ(entries, 1); // the folder only
}

// The star and question mark are legal in Linux names, so these refusals have to come from a check
// of the name. "what?.txt" does not exist, yet the error is about the name, which means that check
// precedes the lookup. In "missing/file" it is the parent folder that is absent, so even
// CREATE_NEW reports the path.
INSTANTIATE_TEST_SUITE_P(
    Names, RefusedNameTest,
    ::testing::Values(
        RefusedNameCase{"star*.txt", CREATE_NEW, ERROR_INVALID_NAME},
        RefusedNameCase{"what?.txt", OPEN_EXISTING, ERROR_INVALID_NAME},
        RefusedNameCase{"folder", OPEN_EXISTING, ERROR_ACCESS_DENIED},
        RefusedNameCase{"folder", OPEN_EXISTING, ERROR_ACCESS_DENIED},
        RefusedNameCase{"missing/file", CREATE_NEW, ERROR_PATH_NOT_FOUND},
        RefusedNameCase{"", OPEN_EXISTING, ERROR_PATH_NOT_FOUND}));

// A program started from Kestrine must not inherit its open files.
TEST_F(FileTest, DescriptorsAreClosedOnExec)
{
    folder_.Write("file", "x");
    HANDLE file = Open(folder_.Path("file"), GENERIC_READ, 0, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char wanted[PATH_MAX];
    // The links under /proc/self/fd show resolved paths, so the wanted name must be resolved as
    // well, or a symbolic link in the temporary folder's path would prevent a match.
    ASSERT_NE(realpath(folder_.Path("file").c_str(), wanted), nullptr);
    int found = 0;
    DIR *listing = opendir("/proc/self/fd");
    ASSERT_NE(listing, nullptr);
    while (struct dirent *entry = readdir(listing)) {
        std::string link = std::string("/proc/self/fd/") + entry->d_name;
        char target[PATH_MAX];
        // readlink adds no terminator, so one byte is kept free for it. The entries "." and ".."
        // are not links; readlink fails on them and the loop passes on.
        ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
        if (length <= 0)
            continue;
        target[length] = '\0';
        if (std::string(target) != wanted)
            continue;
        ++found;
        EXPECT_TRUE(fcntl(atoi(entry->d_name), F_GETFD) & FD_CLOEXEC);
    }
    closedir(listing);
    // A count of zero would mean the flag was never looked at, and two would mean the open left a
    // second descriptor behind.
    EXPECT_EQ(found, 1);
    CloseHandle(file);
}

// --- handles --------------------------------------------------------------

TEST_F(FileTest, HandlesAreDistinctAndNeverTheSpecialValues)
{
    folder_.Write("file", "x");
    HANDLE first = Open(folder_.Path("file"), GENERIC_READ, ShareBoth,
                        OPEN_EXISTING);
    HANDLE second = Open(folder_.Path("file"), GENERIC_READ, ShareBoth,
                         OPEN_EXISTING);
    for (HANDLE handle : {first, second}) {
        EXPECT_NE(handle, (HANDLE)NULL);
        EXPECT_NE(handle, INVALID_HANDLE_VALUE);
    }
    EXPECT_NE(first, second);
    EXPECT_TRUE(CloseHandle(first));
    // Closing twice must fail even while another handle to the same file is open, and must leave
    // that other handle usable, as its own close at the end shows.
    EXPECT_FALSE(CloseHandle(first));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    EXPECT_FALSE(CloseHandle(NULL));
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
    EXPECT_TRUE(CloseHandle(second));
}

// --- share modes ----------------------------------------------------------


TEST_F(FileTest, ClosingTheBlockingHandleLetsTheNextOpenIn)
{
    folder_.Write("file", "content");
    HANDLE input = Open(folder_.Path("file"), GENERIC_READ, FILE_SHARE_READ,
                        OPEN_EXISTING);
    ASSERT_NE(input, INVALID_HANDLE_VALUE);
    // The two opens conflict both ways: the first does not share writing, which the second wants,
    // and the second does not share reading, which the first has. The same arguments succeed once
    // the first handle is closed, so the share record must go with it.
    EXPECT_EQ(Open(folder_.Path("file"), ReadWrite, FILE_SHARE_WRITE,
                   OPEN_EXISTING),
              INVALID_HANDLE_VALUE);
    CloseHandle(input);
    HANDLE output =
        Open(folder_.Path("file"), ReadWrite, FILE_SHARE_WRITE, OPEN_EXISTING);
    EXPECT_NE(output, INVALID_HANDLE_VALUE);
    CloseHandle(output);
}

// The same file under another name is still the same file.
class OtherNameTest : public ::testing::TestWithParam<bool> {
protected:
    TempFolder folder_;
};

TEST_P(OtherNameTest, SharesTheFilesShareMode)
{
    folder_.Write("file", "content");
    std::string other = folder_.Path("other");
    // A hard link is a second name for the same inode, while the symbolic link's relative target
    // "file" is resolved from the link's own folder. Share modes compared by path would miss both.
    if (GetParam())
        ASSERT_EQ(link(folder_.Path("file").c_str(), other.c_str()), 0);
    else
        ASSERT_EQ(symlink("file", other.c_str()), 0);
    HANDLE input = Open(folder_.Path("file"), GENERIC_READ, FILE_SHARE_READ,
                        OPEN_EXISTING);
    ASSERT_NE(input, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Open(other, ReadWrite, FILE_SHARE_WRITE, OPEN_EXISTING),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
    CloseHandle(input);
    EXPECT_EQ(folder_.Read("file"), "content");
}

INSTANTIATE_TEST_SUITE_P(Links, OtherNameTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "HardLink"
                                                           : "SymbolicLink");
                         });

// --- reading and the file pointer -----------------------------------------

TEST_F(FileTest, ReadStopsShortOnlyAtTheEnd)
{
    folder_.Write("file", "0123456789");
    HANDLE file = Open(folder_.Path("file"), GENERIC_READ, 0, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char buffer[32] = {};
    // Starts at a value no read here can give, so the call must store the count itself. The ten
    // bytes come as 4, then 6 of the 32 asked for, then 0; reading at the end is a success with a
    // count of zero, not an error.
    DWORD count = 99;
    ASSERT_TRUE(ReadFile(file, buffer, 4, &count, NULL));
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &count, NULL));
    EXPECT_EQ(count, 6u);
    EXPECT_EQ(std::string(buffer, 6), "456789");
    ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &count, NULL));
    EXPECT_EQ(count, 0u);
    CloseHandle(file);
}

TEST_F(FileTest, PositionsPastFourGigabytesUseTheHighPart)
{
    HANDLE file = Open(folder_.Path("big"), ReadWrite, 0, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The high part counts units of 4 GiB, so high 1 and low 0x10 make position 0x100000010.
    // GetFileSize splits the length in the same way.
    LONG high = 1;
    EXPECT_EQ(SetFilePointer(file, 0x10, &high, FILE_BEGIN), 0x10u);
    EXPECT_EQ(high, 1);
    ASSERT_TRUE(SetEndOfFile(file));
    DWORD sizeHigh = 0;
    EXPECT_EQ(GetFileSize(file, &sizeHigh), 0x10u);
    EXPECT_EQ(sizeHigh, 1u);
    EXPECT_EQ(folder_.Size("big"), 0x100000010ll);

    // A low part of 0xFFFFFFFF is a position, told apart by the last error.
    high = 0;
    // A nonzero last error is planted first, so the success has to clear it. The position is
    // 4294967295, whose low part equals INVALID_SET_FILE_POINTER.
    SetLastError(ERROR_INVALID_NAME);
    EXPECT_EQ(SetFilePointer(file, -1, &high, FILE_BEGIN),
              INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
    EXPECT_EQ(high, 0);
    CloseHandle(file);
}

TEST_F(FileTest, EndOfFileNeedsWriteAccess)
{
    folder_.Write("file", "0123456789");
    HANDLE file = Open(folder_.Path("file"), GENERIC_READ, 0, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Moving the pointer needs no write access. It is put at 4 so that a wrongly allowed
    // SetEndOfFile would show as a size of 4 instead of 10.
    SetFilePointer(file, 4, NULL, FILE_BEGIN);
    EXPECT_FALSE(SetEndOfFile(file));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_EQ(folder_.Size("file"), 10);
    CloseHandle(file);
}

// --- valid data ------------------------------------------------------------

TEST_F(FileTest, ValidDataAllocatesTheBlocksWithoutChangingAByte)
{
    HANDLE file = Open(folder_.Path("file"), ReadWrite, 0, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const LONG length = 1 << 20;
    SetFilePointer(file, length, NULL, FILE_BEGIN);
    ASSERT_TRUE(SetEndOfFile(file));
    struct stat before;
    ASSERT_EQ(stat(folder_.Path("file").c_str(), &before), 0);

    // SetEndOfFile gave the length; this call must give the blocks. The comparison with the
    // earlier block count shows that they were added here, and st_blocks counts units of 512
    // bytes, so 1 MiB needs at least 2048 of them. The contents must still read as zeros.
    ASSERT_TRUE(SetFileValidData(file, length));
    struct stat after;
    ASSERT_EQ(stat(folder_.Path("file").c_str(), &after), 0);
    EXPECT_EQ(after.st_size, length);
    EXPECT_GE((long long)after.st_blocks * 512, (long long)length);
    EXPECT_GT(after.st_blocks, before.st_blocks);
    EXPECT_EQ(folder_.Read("file"), std::string(length, '\0'));
    // The file pointer stays where it was, at the end.
    char next;
    // Preset to 1 so that the zero at the end of file must come from ReadFile.
    DWORD read = 1;
    EXPECT_TRUE(ReadFile(file, &next, 1, &read, NULL));
    EXPECT_EQ(read, 0u);
    CloseHandle(file);
}

struct RefusedValidDataCase {
    const char *label;
    DWORD access;
    // Ten is therefore the largest length that can be accepted, and 11 the smallest that lies past
    // the end.
    LONGLONG length; // the file holds 10 bytes
    DWORD error;
};

class RefusedValidDataTest
    : public ::testing::TestWithParam<RefusedValidDataCase> {
protected:
    TempFolder folder_;
};

TEST_P(RefusedValidDataTest, LeavesTheFileAsItWas)
{
    const RefusedValidDataCase &c = GetParam();
    folder_.Write("file", "0123456789");
    HANDLE file = Open(folder_.Path("file"), c.access, 0, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(SetFileValidData(file, c.length));
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(folder_.Read("file"), "0123456789");
    CloseHandle(file);
}

// The read-only case uses the valid length 10, so its refusal is due to access alone. The other
// two have full access and fail on the length.
INSTANTIATE_TEST_SUITE_P(
    ValidData, RefusedValidDataTest,
    ::testing::Values(
        RefusedValidDataCase{"ReadOnlyHandle", GENERIC_READ, 10,
                             (DWORD)ERROR_ACCESS_DENIED},
        RefusedValidDataCase{"PastTheEnd", ReadWrite, 11,
                             (DWORD)ERROR_INVALID_PARAMETER},
        RefusedValidDataCase{"Nothing", ReadWrite, 0,
                             (DWORD)ERROR_INVALID_PARAMETER}),
    [](const ::testing::TestParamInfo<RefusedValidDataCase> &info) {
        return std::string(info.param.label);
    });

} // namespace
