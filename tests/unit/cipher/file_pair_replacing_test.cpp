// A file that comes to the output's name during the work, in the window and
// on the command line alike: put at a name that was free, or in place of
// the file the user said could be replaced. Either is someone else's and is
// never replaced: the decipher tells it as not replaced, leaves it as it
// is, and leaves no part.
#include <fcntl.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "app/texts.h"
#include "cipher/file_cipher.h"
#include "entries/batch.h"
#include "resources/resource_ids.h"
#include "tests/support/window_fixture.h"

namespace {

// Run once, at the stand-in's allocation of the part's blocks: after the
// output's name has been looked at, before the part is placed.
std::function<void()> DuringTheWork;

} // namespace

extern "C" int fallocate(int file, int mode, off_t offset, off_t length)
{
    if (DuringTheWork) {
        std::function<void()> plant = DuringTheWork;
        DuringTheWork = nullptr;
        plant();
    }
    return (int)syscall(SYS_fallocate, file, mode, offset, length);
}

namespace {

const char Planted[] = "a file put there during the work";
const char Edited[] = "the user's edited copy";

enum Path { InTheWindow, OnTheCommandLine };

struct ComingFile {
    const char *label;
    Path path;
    bool existed; // and the user said it could be replaced
};

class ReplacingTest : public WindowTest {
protected:
    void TearDown() override
    {
        DuringTheWork = nullptr;
        WindowTest::TearDown();
    }

    std::vector<std::string> Names() const { return folder_.Names("work"); }
};

class ComingFileTest : public ReplacingTest,
                       public ::testing::WithParamInterface<ComingFile> {};

TEST_P(ComingFileTest, IsNeverReplaced)
{
    const ComingFile &c = GetParam();
    folder_.Write("work/photo.jpg", CountingBytes(300000));
    ASSERT_EQ(CipherFile("photo.jpg", "photo.jpg.xor", NULL), 0);
    unlink(folder_.Path("work/photo.jpg").c_str());
    if (c.existed)
        folder_.Write("work/photo.jpg", Edited);
    headless::ClearMessageBoxes();
    // A new file in the name's place, never the same file written again.
    DuringTheWork = [&]() {
        folder_.Write("work/planted", Planted);
        rename(folder_.Path("work/planted").c_str(),
               folder_.Path("work/photo.jpg").c_str());
    };

    if (c.path == InTheWindow) {
        if (c.existed)
            headless::QueueMessageBoxAnswer(IDYES);
        RunMainWindow([&](HWND window) {
            headless::Type(window, IDC_MAIN_FILENAME, "photo.jpg.xor");
            headless::Press(window, IDC_MAIN_DECIPHER);
        });
        std::vector<std::string> told = {TextNotReplaced};
        if (c.existed)
            told.insert(told.begin(), TextAskReplaceDeciphered);
        EXPECT_EQ(BoxesOf(main_), told);
    } else {
        EXPECT_EQ(RunCommandLineRequest(DecipherFiles, c.existed,
                                        "photo.jpg.xor"),
                  BatchNotReplaced);
    }
    EXPECT_FALSE(DuringTheWork) << "the work never allocated its part";
    EXPECT_EQ(folder_.Read("work/photo.jpg"), Planted);
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"photo.jpg", "photo.jpg.xor"}));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ComingFileTest,
    ::testing::Values(
        ComingFile{"WindowFreeName", InTheWindow, false},
        ComingFile{"WindowInPlaceOfTheOneSaidYesTo", InTheWindow, true},
        ComingFile{"CommandLineFreeName", OnTheCommandLine, false},
        ComingFile{"CommandLineInPlaceOfTheOneToReplace", OnTheCommandLine,
                   true}),
    [](const ::testing::TestParamInfo<ComingFile> &info) {
        return std::string(info.param.label);
    });

// Without anything coming meanwhile, the file said yes to is replaced, and
// a decipher to a name still free writes its output there.
TEST_F(ReplacingTest, TheFileSaidYesToIsReplaced)
{
    const std::string plain = CountingBytes(300000);
    folder_.Write("work/photo.jpg", plain);
    ASSERT_EQ(CipherFile("photo.jpg", "photo.jpg.xor", NULL), 0);
    for (Path path : {InTheWindow, OnTheCommandLine}) {
        SCOPED_TRACE(path == InTheWindow ? "in the window" : "on the command line");
        folder_.Write("work/photo.jpg", Edited);
        headless::ClearMessageBoxes();
        if (path == InTheWindow) {
            headless::QueueMessageBoxAnswer(IDYES);
            RunMainWindow([&](HWND window) {
                headless::Type(window, IDC_MAIN_FILENAME, "photo.jpg.xor");
                headless::Press(window, IDC_MAIN_DECIPHER);
            });
            EXPECT_EQ(BoxesOf(main_),
                      (std::vector<std::string>{TextAskReplaceDeciphered,
                                                TextDeciphered}));
        } else {
            EXPECT_EQ(RunCommandLineRequest(DecipherFiles, TRUE,
                                            "photo.jpg.xor"),
                      BatchDone);
        }
        EXPECT_TRUE(folder_.Read("work/photo.jpg") == plain);
        EXPECT_EQ(Names(),
                  (std::vector<std::string>{"photo.jpg", "photo.jpg.xor"}));
    }
}

} // namespace
