// The Open and Save choosers of the Linux stand-in: every request recorded,
// answers from a queue, full paths, and the current directory moved to the
// chosen file's folder as on Windows.

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/support/program_fixture.h"

namespace {

// Drives GetOpenFileNameA and GetSaveFileNameA without a screen: a test queues an answer through
// headless, makes the call, then checks the result, the name buffer, the current directory and the
// recorded requests. The fixture fills one request whose lpstrFile points at name_, so that buffer
// carries the starting name in and the chosen path out. Tests change only the fields they are
// about, and an answer has to be queued before the call that uses it.
const char Filter[] = "Text (*.txt)\0*.txt\0All (*.*)\0*.*\0";

class FileChooserTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        memset(name_, 0, sizeof name_);
        request_ = OPENFILENAMEA();
        request_.lStructSize = 76;
        request_.lpstrFilter = Filter;
        request_.nFilterIndex = 2;
        request_.lpstrFile = name_;
        request_.nMaxFile = MAX_PATH;
        request_.lpstrTitle = "Pick one";
        request_.Flags = OFN_HIDEREADONLY;
    }

    static std::string Here()
    {
        char here[4096];
        return getcwd(here, sizeof here) ? here : "";
    }

    char name_[MAX_PATH];
    OPENFILENAMEA request_;
};

TEST_F(FileChooserTest, RecordsEachRequestAsMade)
{
    strcpy(name_, "start.txt");
    request_.Flags = 0x1804;
    GetOpenFileNameA(&request_);
    request_.Flags = 6;
    // Changing the shared request between the calls shows that each record holds the values of its
    // own call: 260 in the first, 100 in the second.
    request_.nMaxFile = 100;
    GetSaveFileNameA(&request_);

    const auto &requests = headless::FileDialogs();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].kind, headless::FileDialogKind::Open);
    EXPECT_EQ(requests[0].owner, nullptr);
    EXPECT_EQ(requests[0].title, "Pick one");
    EXPECT_EQ(requests[0].flags, 0x1804u);
    // The length is passed because the filter has zeros inside it; built from the pointer alone,
    // the string would stop after "Text (*.txt)".
    EXPECT_EQ(requests[0].filter, std::string(Filter, sizeof Filter));
    EXPECT_EQ(requests[0].filterIndex, 2u);
    EXPECT_EQ(requests[0].structSize, 76u);
    EXPECT_EQ(requests[0].initialFile, "start.txt");
    EXPECT_EQ(requests[0].maxFile, (DWORD)MAX_PATH);
    EXPECT_EQ(requests[1].kind, headless::FileDialogKind::Save);
    EXPECT_EQ(requests[1].flags, 6u);
    EXPECT_EQ(requests[1].maxFile, 100u);
}

TEST_F(FileChooserTest, WithoutAChoiceItIsCancelledAndTheNameKept)
{
    strcpy(name_, "start.txt");
    std::string before = Here();
    EXPECT_FALSE(GetOpenFileNameA(&request_)); // nothing queued
    headless::QueueFileCancel();
    EXPECT_FALSE(GetSaveFileNameA(&request_));
    EXPECT_STREQ(name_, "start.txt");
    EXPECT_EQ(Here(), before);
}

TEST_F(FileChooserTest, ChoiceGivesTheFullPathAndMovesToItsFolder)
{
    mkdir(folder_.Path("work/sub").c_str(), 0700);
    folder_.Write("work/sub/report.txt", "x");
    // Taken before the call, since a successful choice moves the current directory and Here()
    // would then already end in /sub.
    std::string full = Here() + "/sub/report.txt";
    headless::QueueFileChoice("sub/report.txt");

    EXPECT_TRUE(GetOpenFileNameA(&request_));
    EXPECT_EQ(std::string(name_), full);
    EXPECT_EQ(Here(), folder_.Path("work/sub"));
    // Both offsets count from the start of name_: for /t/work/sub/report.txt they are 12 and 19,
    // the extension starting after its dot.
    EXPECT_STREQ(name_ + request_.nFileOffset, "report.txt");
    EXPECT_STREQ(name_ + request_.nFileExtension, "txt");
}

TEST_F(FileChooserTest, NoChangeDirKeepsTheCurrentDirectory)
{
    std::string before = Here();
    headless::QueueFileChoice(folder_.Path("new.bin"));
    request_.Flags |= OFN_NOCHANGEDIR;
    EXPECT_TRUE(GetSaveFileNameA(&request_));
    EXPECT_EQ(std::string(name_), folder_.Path("new.bin"));
    EXPECT_EQ(Here(), before);
}

TEST_F(FileChooserTest, PathThatDoesNotFitTheBufferFailsWithItsSize)
{
    std::string path = Here() + "/fits.bin";
    headless::QueueFileChoice(path);
    request_.nMaxFile = (DWORD)path.size(); // one short of the zero
    EXPECT_FALSE(GetSaveFileNameA(&request_));
    // The needed size, zero included, comes back in the first two bytes, low byte first: 260 is 4,
    // then 1. The casts keep bytes above 127 from turning negative.
    EXPECT_EQ((unsigned char)name_[0] | (unsigned char)name_[1] << 8,
              (int)path.size() + 1);

    headless::QueueFileChoice(path);
    request_.nMaxFile = (DWORD)path.size() + 1;
    EXPECT_TRUE(GetSaveFileNameA(&request_));
    EXPECT_EQ(std::string(name_), path);
}

TEST_F(FileChooserTest, MissingFileCannotBeOpenedWhenItMustExist)
{
    headless::QueueFileChoice("missing.txt");
    request_.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    EXPECT_FALSE(GetOpenFileNameA(&request_));
    EXPECT_EQ(headless::Faults().size(), 1u);

    // Saving to a new name is what Save is for.
    headless::QueueFileChoice("missing.txt");
    request_.Flags = OFN_PATHMUSTEXIST;
    EXPECT_TRUE(GetSaveFileNameA(&request_));
}

TEST_F(FileChooserTest, RecordOfAnUnknownSizeIsRefusedAndTheAnswerKept)
{
    headless::QueueFileChoice(folder_.Path("a.bin"));
    request_.lStructSize = 60;
    EXPECT_FALSE(GetSaveFileNameA(&request_));
    request_.lStructSize = 76;
    // Nothing is queued again, so this succeeds only if the refused call left the answer in place;
    // an empty queue would give FALSE.
    EXPECT_TRUE(GetSaveFileNameA(&request_));
    // The refused request never opened a chooser.
    EXPECT_EQ(headless::FileDialogs().size(), 1u);
}

} // namespace
