#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "app/texts.h"
#include "cipher/cipher_format.h"
#include "cipher/file_cipher.h"
#include "cipher/file_pair.h"
#include "keys/key_mask.h"
#include "keys/random.h"
#include "tests/support/program_fixture.h"

namespace {

const HWND Owner = (HWND)0x1234;

class FileCipherTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        App.MaskedOwnerKey = 0x00C0FFEEu ^ KeyMask;
        App.Seed1 = 1000;
        App.Seed2 = 2000;
    }

    std::string Work(const std::string &name) const
    {
        return folder_.Path("work/" + name);
    }
    void WriteWork(const std::string &name, const std::string &bytes) const
    {
        folder_.Write("work/" + name, bytes);
    }
    std::string ReadWork(const std::string &name) const
    {
        return folder_.Read("work/" + name);
    }
    long long SizeOfWork(const std::string &name) const
    {
        return folder_.Size("work/" + name);
    }

    int Cipher(const std::string &in, const std::string &out)
    {
        headless::ClearMessageBoxes();
        return CipherFile(in.c_str(), out.c_str(), Owner);
    }
    int Decipher(const std::string &in, const std::string &out)
    {
        headless::ClearMessageBoxes();
        return DecipherFile(in.c_str(), out.c_str(), Owner);
    }
    // With the user's word that the file at out, if any, may be replaced.
    int DecipherOver(const std::string &in, const std::string &out)
    {
        NoteOutputToReplace(out.c_str());
        return Decipher(in, out);
    }

    // The one box shown was this warning or information, owned by Owner.
    void ExpectBox(const char *text, UINT flags)
    {
        ExpectOnlyBox(Owner, text, flags);
    }
    void ExpectFailure(const char *text, DWORD reason = ERROR_SUCCESS)
    {
        ExpectBox(Told(text, reason).c_str(), MB_ICONWARNING);
    }
};

TEST_F(FileCipherTest, CipheredFileIsHeaderAndBodyEightBytesLonger)
{
    std::string plain = CountingBytes(1001);
    WriteWork("plain.bin", plain);

    ASSERT_EQ(Cipher("plain.bin", "plain.bin.xor"), 0);
    ExpectBox(TextCiphered, MB_ICONINFORMATION);

    std::string ciphered = ReadWork("plain.bin.xor");
    ASSERT_EQ(ciphered.size(), plain.size() + 8);
    EXPECT_EQ(ciphered.substr(0, 4), std::string("XOR\0", 4));
    EXPECT_EQ(ReadFileKey((const BYTE *)ciphered.data(), App.MaskedOwnerKey),
              App.FileKey);
    EXPECT_EQ(ciphered.substr(8 + 1000), plain.substr(1000));

    ASSERT_EQ(Decipher("plain.bin.xor", "back.bin"), 0);
    ExpectBox(TextDeciphered, MB_ICONINFORMATION);
    EXPECT_EQ(ReadWork("back.bin"), plain);
}

// A file larger than one window of the program's own size comes back
// whole, up to the uneven end.
TEST_F(FileCipherTest, LargeFileComesBackWhole)
{
    std::string plain = CountingBytes((40u << 20) + 3);
    WriteWork("large.bin", plain);
    ASSERT_EQ(Cipher("large.bin", "large.bin.xor"), 0);
    EXPECT_EQ(SizeOfWork("large.bin.xor"), (long long)plain.size() + 8);
    ASSERT_EQ(Decipher("large.bin.xor", "large.back"), 0);
    EXPECT_TRUE(ReadWork("large.back") == plain);
}

// The ciphered file as the format defines it, word by word.
std::string KnownCipheredFile(const std::string &plain, DWORD fileKey,
                              DWORD maskedOwnerKey)
{
    std::string out(8 + plain.size(), '\0');
    BYTE *to = (BYTE *)&out[0];
    const BYTE *from = (const BYTE *)plain.data();
    WriteCipherHeader(to, fileKey, maskedOwnerKey);
    size_t words = plain.size() / 4 * 4;
    for (size_t i = 0; i < words; i += 4)
        EncipherWord(from + i, to + 8 + i, fileKey);
    memcpy(to + 8 + words, from + words, plain.size() - words);
    return out;
}

std::string UnevenBytes(size_t length)
{
    std::string bytes(length, '\0');
    for (size_t i = 0; i < length; ++i)
        bytes[i] = (char)(i * 7 + i / 251);
    return bytes;
}

// With the smallest window and a small buffer, every length around the
// seams of either, in both directions (the ciphered body starts 8 bytes
// into its file, the ciphered output 8 bytes after its header), and every
// tail of 0 to 3 bytes at each; with the body on one thread and with
// workers that take the windows in any order.
TEST_F(FileCipherTest, EveryLengthAroundTheWindowAndBufferSeamsComesBack)
{
    const size_t window = 64 * 1024, buffer = 1000;
    const size_t seams[] = {0,          buffer - 8, buffer,     2 * buffer - 8,
                            window - 8, window,     2 * window - 8,
                            2 * window, 3 * window};
    for (DWORD workers : {1u, 3u})
    for (size_t seam : seams) {
        App.Files.WorkerCount = workers;
        SCOPED_TRACE(std::to_string(workers) + " workers");
        for (int delta = -4; delta <= 4; ++delta) {
            if ((long long)seam + delta <= 0)
                continue;
            size_t length = seam + delta;
            std::string plain = UnevenBytes(length);
            WriteWork("seam", plain);
            App.Files.WindowBytes = (DWORD)window;
            App.Files.BufferBytes = (DWORD)buffer;

            ASSERT_EQ(Cipher("seam", "seam.xor"), 0) << length;
            ASSERT_TRUE(ReadWork("seam.xor") ==
                        KnownCipheredFile(plain, App.FileKey,
                                          App.MaskedOwnerKey))
                << "ciphering " << length << " bytes";
            ASSERT_EQ(DecipherOver("seam.xor", "seam.back"), 0) << length;
            ASSERT_TRUE(ReadWork("seam.back") == plain)
                << "deciphering " << length << " bytes";
        }
    }
}

TEST_F(FileCipherTest, EachCipherDrawsTheNextKeyOnce)
{
    WriteWork("a.txt", "some text to cipher");
    DWORD seed1 = App.Seed1, seed2 = App.Seed2;
    ASSERT_EQ(Cipher("a.txt", "one.xor"), 0);
    DWORD first = App.FileKey;
    ASSERT_EQ(Cipher("a.txt", "two.xor"), 0);
    DWORD second = App.FileKey;

    App.Seed1 = seed1;
    App.Seed2 = seed2;
    EXPECT_EQ(first, NextRandom());
    EXPECT_EQ(second, NextRandom());
    EXPECT_NE(ReadWork("one.xor").substr(4, 4), ReadWork("two.xor").substr(4, 4));
}

TEST_F(FileCipherTest, NameWithADirectoryIsFoundThere)
{
    folder_.Write("elsewhere.txt", "far away");
    std::string in = folder_.Path("elsewhere.txt");
    ASSERT_EQ(Cipher(in, in + ".xor"), 0);
    EXPECT_EQ(folder_.Size("elsewhere.txt.xor"), 8 + 8);
}

// The replaced output's name holds the new output as soon as it is whole,
// but its blocks are let go only once the outcome has been told (freeing a
// large file costs as long as writing it): the program holds it, nameless,
// while the box shows, and not after.
TEST_F(FileCipherTest, TheReplacedOutputIsLetGoOnceTheOutcomeIsTold)
{
    for (bool decipher : {false, true}) {
        SCOPED_TRACE(decipher ? "decipher" : "cipher");
        WriteWork("plain", UnevenBytes(300000));
        if (decipher) {
            ASSERT_EQ(Cipher("plain", "plain.xor"), 0);
        }
        const std::string out = decipher ? "back" : "plain.xor";
        const std::string input = decipher ? "plain.xor" : "plain";
        WriteWork(out, "the previous output");
        struct stat old;
        ASSERT_EQ(stat(Work(out).c_str(), &old), 0);
        bool heldWhileShown = false, oldNameGone = false;
        headless::WhileMessageBoxShows([&](const headless::MessageBoxRecord &) {
            heldWhileShown = ProcessHoldsInode(old.st_ino);
            oldNameGone = ReadWork(out) != "the previous output";
        });
        ASSERT_EQ(decipher ? DecipherOver(input, out) : Cipher(input, out),
                  0);
        headless::WhileMessageBoxShows(nullptr);
        EXPECT_TRUE(heldWhileShown);
        EXPECT_TRUE(oldNameGone);
        EXPECT_FALSE(ProcessHoldsInode(old.st_ino));
        EXPECT_EQ(folder_.Names("work"),
                  decipher ? (std::vector<std::string>{"back", "plain",
                                                       "plain.xor"})
                           : (std::vector<std::string>{"plain", "plain.xor"}));
    }
}

TEST_F(FileCipherTest, OutputThatWasLongerIsCutToLength)
{
    WriteWork("short.txt", "abcdef");
    WriteWork("short.txt.xor", std::string(5000, 'z'));
    ASSERT_EQ(Cipher("short.txt", "short.txt.xor"), 0);
    EXPECT_EQ(SizeOfWork("short.txt.xor"), 14);

    WriteWork("back.txt", std::string(70000, 'q'));
    ASSERT_EQ(DecipherOver("short.txt.xor", "back.txt"), 0);
    EXPECT_EQ(ReadWork("back.txt"), "abcdef");
}

TEST_F(FileCipherTest, DecipheringWithAnotherOwnerKeyGivesOtherBytes)
{
    std::string plain = CountingBytes(40);
    WriteWork("p", plain);
    ASSERT_EQ(Cipher("p", "p.xor"), 0);
    App.MaskedOwnerKey ^= 0x1000;
    ASSERT_EQ(Decipher("p.xor", "q"), 0);
    EXPECT_EQ(SizeOfWork("q"), 40);
    EXPECT_NE(ReadWork("q"), plain);
}

TEST_F(FileCipherTest, WildcardNameIsFoundButNotOpened)
{
    WriteWork("only.txt", "x");
    ASSERT_EQ(Cipher(Work("on*.txt"), Work("out.xor")), 1);
    ExpectFailure(TextNotMapped, ERROR_INVALID_NAME);
    EXPECT_FALSE(folder_.Exists("work/out.xor"));
}

struct CipherFailure {
    const char *label;
    const char *input; // written to "in" unless null
    size_t inputLength;
    bool decipher;
    const char *message;
    DWORD reason;
};

class FileCipherFailureTest
    : public FileCipherTest,
      public ::testing::WithParamInterface<CipherFailure> {};

TEST_P(FileCipherFailureTest, ReportsAndLeavesTheGeneratorAndOutputAlone)
{
    const CipherFailure &c = GetParam();
    if (c.input != nullptr)
        WriteWork("in", std::string(c.input, c.inputLength));
    WriteWork("existing", "precious output");
    DWORD seed1 = App.Seed1, seed2 = App.Seed2;

    int result = c.decipher ? Decipher("in", "existing")
                            : Cipher("in", "existing");
    EXPECT_EQ(result, 1);
    ExpectFailure(c.message, c.reason);
    EXPECT_EQ(ReadWork("existing"), "precious output");
    EXPECT_EQ(App.Seed1, seed1);
    EXPECT_EQ(App.Seed2, seed2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileCipherFailureTest,
    ::testing::Values(
        CipherFailure{"CipherMissing", nullptr, 0, false, TextNoSuchFile, 0},
        CipherFailure{"DecipherMissing", nullptr, 0, true, TextNoSuchFile, 0},
        // An empty file has no mapping, on Windows as here.
        CipherFailure{"CipherEmpty", "", 0, false, TextNotMapped,
                      ERROR_FILE_INVALID},
        CipherFailure{"DecipherHeaderOnly", "XOR\0abcd", 8, true,
                      TextNotMapped, ERROR_HANDLE_EOF},
        CipherFailure{"DecipherFiveBytes", "XOR\0a", 5, true, TextNotMapped,
                      ERROR_HANDLE_EOF},
        CipherFailure{"DecipherEmpty", "", 0, true, TextNotMapped,
                      ERROR_HANDLE_EOF}),
    [](const ::testing::TestParamInfo<CipherFailure> &info) {
        return std::string(info.param.label);
    });

TEST_F(FileCipherTest, HeaderOnlyFileCreatesNoOutput)
{
    WriteWork("empty.xor", std::string("XOR\0abcd", 8));
    EXPECT_EQ(Decipher("empty.xor", "empty"), 1);
    ExpectFailure(TextNotMapped, ERROR_HANDLE_EOF);
    EXPECT_FALSE(folder_.Exists("work/empty"));
}

TEST_F(FileCipherTest, EmptyInputCreatesNoOutput)
{
    WriteWork("empty", "");
    EXPECT_EQ(Cipher("empty", "empty.xor"), 1);
    EXPECT_FALSE(folder_.Exists("work/empty.xor"));
}

TEST_F(FileCipherTest, DecipheringAFileIntoItselfFailsAndKeepsIt)
{
    WriteWork("self", "text to keep");
    ASSERT_EQ(Cipher("self", "self.xor"), 0);
    std::string ciphered = ReadWork("self.xor");

    EXPECT_EQ(Decipher("self.xor", "self.xor"), 1);
    ExpectFailure(TextNotMapped, ERROR_SHARING_VIOLATION);
    EXPECT_EQ(ReadWork("self.xor"), ciphered);

    // The same file under another name is the same file.
    ASSERT_EQ(link(Work("self.xor").c_str(), Work("alias").c_str()), 0);
    EXPECT_EQ(Decipher("self.xor", "alias"), 1);
    EXPECT_EQ(ReadWork("self.xor"), ciphered);
}

// What is at a name beside the output before an operation: a file with these
// bytes, a folder, or a file another handle is still writing.
struct Neighbour {
    const char *name;
    enum { File, Folder, LiveFile } kind;
    const char *bytes;
};

struct NameCase {
    const char *label;
    std::vector<Neighbour> neighbours;
    int extraTaken; // further part names taken: ".1.part" up to this
    bool ciphers;
};

class PartNameTest : public FileCipherTest,
                     public ::testing::WithParamInterface<NameCase> {};

// The part file is created under a name that is free: whatever already has
// one of its names (the user's own "plain.xor.part", another instance's
// part that is still being written, a part that a killed run left) stays
// exactly as it was, and so does a file named like the old aside name.
// Only the file the operation created takes the output's name.
TEST_P(PartNameTest, NothingButTheOutputChanges)
{
    const NameCase &c = GetParam();
    WriteWork("plain", "some plain text");
    WriteWork("plain.xor", "a previous output");
    std::vector<std::string> before = {"plain", "plain.xor"};
    std::vector<HANDLE> live;
    for (const Neighbour &n : c.neighbours) {
        before.push_back(n.name);
        if (n.kind == Neighbour::Folder) {
            ASSERT_EQ(mkdir(Work(n.name).c_str(), 0700), 0);
        } else if (n.kind == Neighbour::File) {
            WriteWork(n.name, n.bytes);
        } else {
            // Held as the program holds its own part while it writes it.
            HANDLE part = CreateFileA(Work(n.name).c_str(),
                                      GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_WRITE, NULL, CREATE_NEW,
                                      FILE_ATTRIBUTE_ARCHIVE, NULL);
            ASSERT_NE(part, INVALID_HANDLE_VALUE);
            DWORD written = 0;
            ASSERT_TRUE(WriteFile(part, n.bytes, (DWORD)strlen(n.bytes),
                                  &written, NULL));
            live.push_back(part);
        }
    }
    for (int i = 1; i <= c.extraTaken; ++i) {
        std::string name = "plain.xor." + std::to_string(i) + ".part";
        WriteWork(name, "taken");
        before.push_back(name);
    }
    std::sort(before.begin(), before.end());

    EXPECT_EQ(Cipher("plain", "plain.xor"), c.ciphers ? 0 : 1);
    // Every part name taken: the last one tried is there already.
    if (c.ciphers)
        ExpectBox(TextCiphered, MB_ICONINFORMATION);
    else
        ExpectFailure(TextNotMapped, ERROR_FILE_EXISTS);
    for (HANDLE part : live)
        EXPECT_TRUE(CloseHandle(part));
    EXPECT_EQ(folder_.Names("work"), before);
    for (const Neighbour &n : c.neighbours) {
        if (n.kind != Neighbour::Folder) {
            EXPECT_EQ(ReadWork(n.name), n.bytes) << n.name;
        }
    }
    if (c.ciphers) {
        ASSERT_EQ(Decipher("plain.xor", "back"), 0);
        EXPECT_EQ(ReadWork("back"), "some plain text");
    } else {
        EXPECT_EQ(ReadWork("plain.xor"), "a previous output");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PartNameTest,
    ::testing::Values(
        NameCase{"UsersOwnPart",
                 {{"plain.xor.part", Neighbour::File, "USER DATA PART"}}, 0,
                 true},
        NameCase{"UsersFileAtTheOldAsideName",
                 {{"plain.xor.old", Neighbour::File, "the user's own file"}},
                 0, true},
        NameCase{"LivePartOfAnotherOperation",
                 {{"plain.xor.part", Neighbour::LiveFile, "half written"}}, 0,
                 true},
        NameCase{"SeveralNamesTakenAndAFolder",
                 {{"plain.xor.part", Neighbour::File, "left by a killed run"},
                  {"plain.xor.2.part", Neighbour::Folder, ""}},
                 1, true},
        NameCase{"EveryNameTaken",
                 {{"plain.xor.part", Neighbour::File, "left by a killed run"}},
                 99, false}),
    [](const ::testing::TestParamInfo<NameCase> &info) {
        return std::string(info.param.label);
    });

struct ModeCase {
    const char *label;
    mode_t umask;
    mode_t input;
    mode_t previous; // 0: no previous output
    bool decipher;
    mode_t expected;
};

class OutputModeTest : public FileCipherTest,
                       public ::testing::WithParamInterface<ModeCase> {};

// A new output takes the input's permission bits under the umask, as cp
// does, and is always writable by its owner; one that replaces an output keeps that output's bits, as far as the
// umask allows.
TEST_P(OutputModeTest, AsACopyWouldHave)
{
    const ModeCase &c = GetParam();
    mode_t saved = umask(c.umask);
    WriteWork("plain", "some plain text");
    ASSERT_EQ(Cipher("plain", "in"), 0);
    if (!c.decipher)
        WriteWork("in", "some plain text");
    chmod(Work("in").c_str(), c.input);
    if (c.previous != 0) {
        WriteWork("out", "a previous output, longer than the new one");
        chmod(Work("out").c_str(), c.previous);
    }
    int result = c.decipher ? DecipherOver("in", "out") : Cipher("in", "out");
    umask(saved);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(folder_.Mode("work/out"), (unsigned)c.expected);
    EXPECT_EQ(SizeOfWork("out"), c.decipher ? 15 : 15 + 8);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutputModeTest,
    ::testing::Values(
        ModeCase{"NewKeepsGroupRead", 022, 0640, 0, false, 0640},
        ModeCase{"NewKeepsTheExecuteBit", 022, 0755, 0, true, 0755},
        ModeCase{"NewPrivateStaysPrivate", 022, 0600, 0, false, 0600},
        ModeCase{"NewUnderTheUmask", 022, 0666, 0, true, 0644},
        ModeCase{"NewUnderAStrictUmask", 077, 0644, 0, false, 0600},
        ModeCase{"NewFromAReadOnlyInputIsWritable", 022, 0444, 0, false,
                 0644},
        ModeCase{"NewFromAnOwnerReadOnlyInputIsWritable", 022, 0400, 0, true,
                 0600},
        ModeCase{"ReplacedKeepsItsBits", 022, 0600, 0640, false, 0640},
        ModeCase{"ReplacedKeepsItsExecuteBit", 022, 0644, 0755, true, 0755},
        ModeCase{"ReplacedAsFarAsTheUmaskAllows", 022, 0600, 0666, false,
                 0644}),
    [](const ::testing::TestParamInfo<ModeCase> &info) {
        return std::string(info.param.label);
    });

// A read-only file ciphered twice: the second output replaces the first
// as the first was made, without a word.
TEST_F(FileCipherTest, AReadOnlyInputCiphersTwice)
{
    WriteWork("plain", "some plain text");
    chmod(Work("plain").c_str(), 0444);
    ASSERT_EQ(Cipher("plain", "plain.xor"), 0);
    std::string first = ReadWork("plain.xor");
    ASSERT_EQ(Cipher("plain", "plain.xor"), 0);
    EXPECT_EQ(SizeOfWork("plain.xor"), 15 + 8);
    EXPECT_NE(ReadWork("plain.xor"), first); // a fresh file key
    EXPECT_EQ(folder_.Mode("work/plain.xor") & 0200, 0200u);
    EXPECT_EQ(folder_.Mode("work/plain"), 0444u);
}

// Another handle on the output keeps it as it is.
TEST_F(FileCipherTest, OutputHeldElsewhereIsRefused)
{
    WriteWork("plain", "some plain text");
    WriteWork("plain.xor", "previous output");
    HANDLE other = CreateFileA(Work("plain.xor").c_str(), GENERIC_READ,
                               FILE_SHARE_READ, NULL, OPEN_EXISTING,
                               FILE_ATTRIBUTE_ARCHIVE, NULL);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Cipher("plain", "plain.xor"), 1);
    ExpectFailure(TextNotMapped, ERROR_SHARING_VIOLATION);
    CloseHandle(other);
    EXPECT_EQ(ReadWork("plain.xor"), "previous output");
    EXPECT_EQ(folder_.Names("work"),
              (std::vector<std::string>{"plain", "plain.xor"}));
}

// Output names at the edges of what a file can be named: a last part of
// up to 255 bytes and a whole name of up to 259. Each that fits is written,
// its part under a shorter name in the same folder where "NAME.part" would
// not fit, a file at the first such name left alone; one that does not fit
// is refused before anything is created.
struct NameEdge {
    const char *label;
    size_t folderLength; // the folders before the last part, with a "/"
    size_t lastLength;
    bool firstShortNameTaken;
    bool fits;
};

class NameEdgeTest : public FileCipherTest,
                     public ::testing::WithParamInterface<NameEdge> {};

// Folders of that many characters in all, with the "/" after each.
std::string MakeFolders(const TempFolder &folder, size_t length)
{
    std::string path;
    while (path.size() < length) {
        size_t part = std::min<size_t>(length - path.size() - 1, 200);
        path += std::string(part, 'd') + "/";
        mkdir(folder.Path("work/" + path).c_str(), 0700);
    }
    return path;
}

TEST_P(NameEdgeTest, FitsOrIsTooLong)
{
    const NameEdge &edge = GetParam();
    WriteWork("plain", "some plain text");
    std::string folder = MakeFolders(folder_, edge.folderLength);
    ASSERT_EQ(folder.size(), edge.folderLength);
    std::string last(edge.lastLength, 'o');
    std::string out = folder + last;
    if (edge.firstShortNameTaken) {
        std::string taken = folder + last.substr(0, 254) + "~";
        ASSERT_LE(taken.size(), (size_t)MAX_PATH - 1);
        WriteWork(taken, "USER DATA");
    }
    std::vector<std::string> before = folder_.Names("work/" + folder);

    if (!edge.fits) {
        EXPECT_EQ(Cipher("plain", out), 1);
        ExpectFailure(TextNameTooLong);
        EXPECT_EQ(folder_.Names("work/" + folder), before);
        return;
    }
    ASSERT_EQ(Cipher("plain", out), 0);
    ExpectBox(TextCiphered, MB_ICONINFORMATION);
    before.push_back(last);
    std::sort(before.begin(), before.end());
    EXPECT_EQ(folder_.Names("work/" + folder), before);
    if (edge.firstShortNameTaken) {
        EXPECT_EQ(ReadWork(folder + last.substr(0, 254) + "~"), "USER DATA");
    }
    unlink(Work("plain").c_str());
    ASSERT_EQ(Decipher(out, "plain"), 0);
    EXPECT_EQ(ReadWork("plain"), "some plain text");
}

INSTANTIATE_TEST_SUITE_P(
    Edges, NameEdgeTest,
    ::testing::Values(
        NameEdge{"LastPartRoomForPart", 0, 250, false, true},
        NameEdge{"LastPart251", 0, 251, false, true},
        NameEdge{"LastPart255", 0, 255, false, true},
        NameEdge{"LastPart255FirstShortNameTaken", 0, 255, true, true},
        NameEdge{"LastPart256", 0, 256, false, false},
        NameEdge{"WholeRoomForPart", 201, 53, false, true},
        NameEdge{"Whole255", 201, 54, false, true},
        NameEdge{"Whole259", 201, 58, false, true},
        NameEdge{"Whole259OneCharacterLastPart", 258, 1, false, true},
        NameEdge{"Whole260", 201, 59, false, false}),
    [](const ::testing::TestParamInfo<NameEdge> &info) {
        return std::string(info.param.label);
    });

TEST_F(FileCipherTest, OutputThatCannotBeCreatedFails)
{
    WriteWork("in", "abcd");
    EXPECT_EQ(Cipher("in", Work("no/such/folder/in.xor")), 1);
    ExpectFailure(TextNotMapped, ERROR_PATH_NOT_FOUND);
}

struct SignatureCase {
    const char *bytes;
    size_t length;
    DWORD expected;
};

TEST_F(FileCipherTest, SignatureNeedsAllFourBytes)
{
    const SignatureCase cases[] = {
        {"XOR\0", 4, 1}, {"XOR\0rest", 8, 1}, {"XOR", 3, 0},
        {"XOR\1", 4, 0}, {"xor\0", 4, 0},     {"", 0, 0},
    };
    for (const auto &c : cases) {
        // A full match first, so a stale buffer would show.
        WriteWork("good", std::string("XOR\0", 4));
        ASSERT_EQ(CheckSignature("good"), 1u);
        WriteWork("sig", std::string(c.bytes, c.length));
        EXPECT_EQ(CheckSignature("sig"), c.expected) << c.length;
    }
    EXPECT_EQ(CheckSignature("missing"), 0u);
}

TEST_F(FileCipherTest, SignatureCheckLeavesTheFileFreeForWriting)
{
    WriteWork("sig", std::string("XOR\0body", 8));
    ASSERT_EQ(CheckSignature("sig"), 1u);
    HANDLE file = CreateFileA("sig", GENERIC_READ | GENERIC_WRITE, 0, NULL,
                              OPEN_EXISTING, FILE_ATTRIBUTE_ARCHIVE, NULL);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
}

} // namespace
