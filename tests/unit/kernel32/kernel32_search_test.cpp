// FindFirstFileA over a folder of known entries.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/win32.h"
#include "tests/support/temp_folder.h"

namespace {

// alpha.txt beta.txt gamma.dat noext .hidden sub/ sub/inner.bin
class SearchFolder {
public:
    // The search tests rely on these names and sizes: alpha.txt must keep its 5 bytes, and one
    // more entry could become the first match of a pattern.
    SearchFolder()
    {
        folder_.Write("alpha.txt", "12345");
        folder_.Write("beta.txt", "");
        folder_.Write("gamma.dat", "gg");
        folder_.Write("noext", "n");
        folder_.Write(".hidden", "h");
        // The folder has to exist before the file inside it is written.
        mkdir(folder_.Path("sub").c_str(), 0700);
        folder_.Write("sub/inner.bin", "inner");
    }
    const TempFolder &Folder() const { return folder_; }

private:
    TempFolder folder_;
};

// A row with a found name leaves error unused; a row with NULL expects an invalid handle and that
// error.
struct SearchCase {
    const char *name;
    const char *found; // NULL: nothing found
    DWORD error;       // when nothing is found
};

class SearchTest : public ::testing::TestWithParam<SearchCase> {
protected:
    // Each case gets a fixture of its own, and so a freshly filled folder.
    SearchFolder entries_;
};

// Of several matches, the smallest name comes first, whatever the order of
// the directory (Windows promises no order; the conformance suite has the
// rest).
TEST_P(SearchTest, FindsTheFirstMatchOrNothing)
{
    const SearchCase &c = GetParam();
    // The names in the table are relative, so the folder has to be the current directory while the
    // search runs.
    CurrentDirectory inside(entries_.Folder().Root());
    WIN32_FIND_DATAA record;
    // The filler keeps stale zeros from passing for a terminator or for a field the call has set.
    memset(&record, 0xCC, sizeof record);
    HANDLE search = FindFirstFileA(c.name, &record);
    if (c.found == NULL) {
        EXPECT_EQ(search, INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.error);
        return;
    }
    ASSERT_NE(search, INVALID_HANDLE_VALUE) << GetLastError();
    // NULL is not the failure value of this call, so a handle that equals it would mislead callers
    // who test for either.
    EXPECT_NE(search, (HANDLE)NULL);
    EXPECT_STREQ(record.cFileName, c.found);
    EXPECT_TRUE(FindClose(search));
}

INSTANTIATE_TEST_SUITE_P(
    Names, SearchTest,
    ::testing::Values(
        SearchCase{"*.txt", "alpha.txt", 0},
        SearchCase{"*a.*", "alpha.txt", 0},
        SearchCase{"g*a?dat", "gamma.dat", 0},
        SearchCase{"*.dat", "gamma.dat", 0},
        SearchCase{"./sub/i*", "inner.bin", 0},
        SearchCase{"alpha.txt?", NULL, ERROR_FILE_NOT_FOUND},
        SearchCase{"alpha.txt/x", NULL, ERROR_PATH_NOT_FOUND}));

TEST(Search, SizesPastFourGigabytesUseTheHighPart)
{
    TempFolder folder;
    int descriptor = open(folder.Path("big").c_str(),
                          O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    ASSERT_GE(descriptor, 0);
    // 0x500000003 is 5 * 2^32 + 3, so the two halves of the size differ and a swap would show.
    // ftruncate only sets the length, so the gigabytes need not be written out.
    ASSERT_EQ(ftruncate(descriptor, 0x500000003ll), 0);
    close(descriptor);
    WIN32_FIND_DATAA record;
    HANDLE search = FindFirstFileA(folder.Path("b?g").c_str(), &record);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(record.nFileSizeHigh, 5u);
    EXPECT_EQ(record.nFileSizeLow, 3u);
    FindClose(search);
}

TEST(Search, WriteTimeIsOnTheWindowsScale)
{
    TempFolder folder;
    folder.Write("file", "x");
    // The first entry is the access time and the second the write time. They are decades apart, so
    // taking the wrong one cannot pass.
    struct timespec times[2] = {{0, 0}, {946684800, 500000000}}; // 2000-01-01
    ASSERT_EQ(utimensat(AT_FDCWD, folder.Path("file").c_str(), times, 0), 0);
    WIN32_FIND_DATAA record;
    HANDLE search = FindFirstFileA(folder.Path("file").c_str(), &record);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    // The high half is widened before the shift, as a 32-bit value cannot be shifted by 32.
    unsigned long long ticks =
        ((unsigned long long)record.ftLastWriteTime.dwHighDateTime << 32) |
        record.ftLastWriteTime.dwLowDateTime;
    // The first number is 2000-01-01 counted from 1601 in units of 100 ns; the half second of
    // 500000000 ns adds 5000000 of them.
    EXPECT_EQ(ticks, 125911584000000000ull + 5000000ull);
    FindClose(search);
}

TEST(Search, SearchHandlesCloseWithFindCloseOnly)
{
    SearchFolder entries;
    WIN32_FIND_DATAA record;
    HANDLE search =
        FindFirstFileA(entries.Folder().Path("*").c_str(), &record);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    // The refused CloseHandle must leave the search open, which the successful FindClose after it
    // shows. The second FindClose then fails because the handle is already gone.
    EXPECT_FALSE(CloseHandle(search));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    EXPECT_TRUE(FindClose(search));
    EXPECT_FALSE(FindClose(search));

    HANDLE file = CreateFileA(entries.Folder().Path("noext").c_str(),
                              GENERIC_READ, FILE_SHARE_READ, NULL,
                              OPEN_EXISTING, FILE_ATTRIBUTE_ARCHIVE, NULL);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The same holds the other way round: FindClose refuses a file handle and leaves it open for
    // CloseHandle.
    EXPECT_FALSE(FindClose(file));
    EXPECT_TRUE(CloseHandle(file));
}

} // namespace
