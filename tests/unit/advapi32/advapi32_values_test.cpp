// Values of the Linux registry: their text form, their round trip through
// the file, queries and their buffers, RegSetValueA, limits.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "platform/win32.h"
#include "tests/support/temp_folder.h"

namespace {

// Every test's key_ is open on this path below HKEY_LOCAL_MACHINE. The root is passed as a handle,
// so it is not part of the string.
const char StorePath[] = "Software\\OvK\\Kestrine";

class RegistryValuesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DWORD disposition = 0;
        // A fatal failure here makes gtest skip the test body, so no test runs on a key that was
        // not opened.
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, StorePath, 0, NULL, 0,
                                  KEY_ALL_ACCESS, NULL, &key_, &disposition),
                  ERROR_SUCCESS);
    }
    void TearDown() override { RegCloseKey(key_); }

    // The stored length is exactly that of bytes, with no zero added. That lets a test store a
    // REG_SZ that lacks its terminating zero; use Sz for an ordinary text. A NULL name means the
    // default value.
    LSTATUS Set(const char *name, DWORD type, const std::string &bytes)
    {
        return RegSetValueExA(key_, name, 0, type, (const BYTE *)bytes.data(),
                              (DWORD)bytes.size());
    }

    // The type and bytes of a value, read through a handle of its own.
    static LSTATUS Get(const char *path, const char *name, DWORD *type,
                       std::string *bytes)
    {
        HKEY key = NULL;
        LSTATUS status =
            RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key);
        if (status != ERROR_SUCCESS)
            return status;
        DWORD size = 0;
        // The first query has no buffer and only learns the size; the second fills a string of
        // that size.
        status = RegQueryValueExA(key, name, NULL, type, NULL, &size);
        if (status == ERROR_SUCCESS) {
            // For a value of no bytes the string becomes empty, and &(*bytes)[0] still points at
            // its terminating zero, so the second query gets a real buffer pointer even then.
            bytes->assign(size, '?');
            status = RegQueryValueExA(key, name, NULL, type,
                                      (LPBYTE)&(*bytes)[0], &size);
        }
        // Reached whether or not the queries succeeded. The early return above has no open key to
        // close.
        RegCloseKey(key);
        return status;
    }

    // The file once the values set so far are written to it.
    std::string FileText() const
    {
        EXPECT_EQ(RegFlushKey(key_), ERROR_SUCCESS);
        return folder_.Read("kestrine/registry.reg");
    }

    // The old one first: each puts back what was there before it.
    void SwitchRegistry(const std::string &configHome)
    {
        // A single reset with the new object would build it before destroying the old one, whose
        // putting back would then undo the switch.
        registry_.reset();
        registry_.reset(new PrivateRegistry(configHome));
    }

    // Must stay declared before registry_: members are initialised in this order and registry_
    // takes its root from folder_. They are destroyed in reverse, so the registry goes while its
    // folder still exists.
    TempFolder folder_;
    std::unique_ptr<PrivateRegistry> registry_{
        new PrivateRegistry(folder_.Root())};
    HKEY key_ = NULL;
};

std::string Dword(DWORD value)
{
    // The bytes come in memory order, lowest first on a little-endian machine: 0x01020304 gives 04
    // 03 02 01.
    return std::string((const char *)&value, 4);
}

// A text and its terminating zero, as REG_SZ holds it.
std::string Sz(const char *text)
{
    // The + 1 takes in the zero, so "xorfile" gives 8 bytes and an empty text gives 1, which
    // differs from a value of no bytes at all.
    return std::string(text, strlen(text) + 1);
}

TEST_F(RegistryValuesTest, WritesTheExactRegedit4Text)
{
    ASSERT_EQ(Set("Owner Key", REG_DWORD, Dword(123456)), ERROR_SUCCESS);
    ASSERT_EQ(Set(NULL, REG_SZ, Sz("say \"C:\\x\"")),
              ERROR_SUCCESS);
    // Each parent key has a header of its own, and the values follow in the order they were set.
    // 123456 is 0x1e240, padded to eight digits. The default value is a bare @, and quotes and
    // backslashes inside a text are escaped by a backslash.
    EXPECT_EQ(FileText(), "REGEDIT4\n"
                          "\n[HKEY_LOCAL_MACHINE\\Software]\n"
                          "\n[HKEY_LOCAL_MACHINE\\Software\\OvK]\n"
                          "\n[HKEY_LOCAL_MACHINE\\Software\\OvK\\Kestrine]\n"
                          "\"Owner Key\"=dword:0001e240\n"
                          "@=\"say \\\"C:\\\\x\\\"\"\n");
}

// Each value is written as its line, then read back from a copy of the
// file in another folder: what comes back is the file, not a memory.
TEST_F(RegistryValuesTest, EveryValueComesBackFromTheFileExactly)
{
    struct Case {
        const char *name;
        DWORD type;
        std::string bytes;
        const char *line;
    } cases[] = {
        {"Owner Key", REG_DWORD, Dword(0xdeadbeef),
         "\"Owner Key\"=dword:deadbeef"},
        {"Zero", REG_DWORD, Dword(0), "\"Zero\"=dword:00000000"},
        {"Path", REG_SZ, Sz("\"C:\\Tools\\k.exe\" \"%1\""),
         "\"Path\"=\"\\\"C:\\\\Tools\\\\k.exe\\\" \\\"%1\\\"\""},
        {"Empty", REG_SZ, Sz(""), "\"Empty\"=\"\""},
        {"AlwaysShowExt", REG_SZ, "", "\"AlwaysShowExt\"=hex(1):"},
        {"No zero", REG_SZ, "ab", "\"No zero\"=hex(1):61,62"},
        {"Two lines", REG_SZ, std::string("a\nb\0", 4),
         "\"Two lines\"=hex(1):61,0a,62,00"},
        {"Accents", REG_SZ, Sz("caf\xe9"),
         "\"Accents\"=\"caf\xe9\""},
        {"Blob", REG_BINARY, std::string("\0\x01\xff", 3),
         "\"Blob\"=hex:00,01,ff"},
        {"Short dword", REG_DWORD, "abc", "\"Short dword\"=hex(4):61,62,63"},
        {"Nothing", REG_NONE, "", "\"Nothing\"=hex(0):"},
        {"Quote\"and\\slash", REG_DWORD, Dword(1),
         "\"Quote\\\"and\\\\slash\"=dword:00000001"},
        {"@", REG_DWORD, Dword(2), "\"@\"=dword:00000002"},
    };
    for (const Case &c : cases)
        ASSERT_EQ(Set(c.name, c.type, c.bytes), ERROR_SUCCESS) << c.name;
    const std::string text = FileText();
    for (const Case &c : cases)
        EXPECT_NE(text.find(std::string("\n") + c.line + "\n"),
                  std::string::npos)
            << c.line << " in\n" << text;

    TempFolder copy;
    ASSERT_EQ(mkdir(copy.Path("kestrine").c_str(), 0700), 0);
    copy.Write("kestrine/registry.reg", text);
    SwitchRegistry(copy.Root());
    for (const Case &c : cases) {
        DWORD type = 99;
        std::string bytes;
        ASSERT_EQ(Get(StorePath, c.name, &type, &bytes), ERROR_SUCCESS)
            << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        EXPECT_EQ(bytes, c.bytes) << c.name;
    }
    // What was written reads as sound: a new write keeps it, sets nothing aside.
    ASSERT_EQ(Set("More", REG_DWORD, Dword(3)), ERROR_SUCCESS);
    ASSERT_EQ(RegFlushKey(key_), ERROR_SUCCESS);
    EXPECT_EQ(copy.Read("kestrine/registry.reg"),
              text + "\"More\"=dword:00000003\n");
}

TEST_F(RegistryValuesTest, ValueNamesCompareWithoutCaseAndKeepTheirSpelling)
{
    ASSERT_EQ(Set("Owner Key", REG_DWORD, Dword(1)), ERROR_SUCCESS);
    ASSERT_EQ(Set("OWNER KEY", REG_DWORD, Dword(2)), ERROR_SUCCESS);
    DWORD type = 0;
    std::string bytes;
    // The key path is given in another case too, so keys as well as values are looked up without
    // regard to case.
    ASSERT_EQ(Get("software\\OVK\\kestrine", "owner key", &type, &bytes),
              ERROR_SUCCESS);
    EXPECT_EQ(bytes, Dword(2));
    EXPECT_NE(FileText().find("\n\"Owner Key\"=dword:00000002\n"),
              std::string::npos);
    EXPECT_EQ(FileText().find("OWNER"), std::string::npos);

    // The default value is one and the same by either name.
    ASSERT_EQ(Set("", REG_SZ, Sz("a")), ERROR_SUCCESS);
    ASSERT_EQ(Set(NULL, REG_SZ, Sz("b")), ERROR_SUCCESS);
    ASSERT_EQ(Get(StorePath, "", &type, &bytes), ERROR_SUCCESS);
    EXPECT_EQ(bytes, Sz("b"));
    // Had "" and NULL named two values, the line of the first would still be here.
    EXPECT_EQ(FileText().find("@=\"a\""), std::string::npos);
}

TEST_F(RegistryValuesTest, SetValueASetsTheDefaultOfASubkeyItCreates)
{
    const char text[] = "\"C:\\Tools\\kestrine.exe\" \"%1\"";
    // Whatever length is given, the whole text and its zero are stored.
    ASSERT_EQ(RegSetValueA(key_, "Shell\\Open\\Command", REG_SZ, text, 3),
              ERROR_SUCCESS);
    DWORD type = 0;
    std::string bytes;
    ASSERT_EQ(Get("Software\\OvK\\Kestrine\\Shell\\Open\\Command", NULL, &type,
                  &bytes),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(bytes, std::string(text, sizeof text));

    ASSERT_EQ(RegSetValueA(HKEY_LOCAL_MACHINE, "Software\\Classes\\.xor",
                           REG_SZ, "xorfile", 0),
              ERROR_SUCCESS);
    EXPECT_NE(FileText().find("\n[HKEY_LOCAL_MACHINE\\Software\\Classes\\.xor]"
                              "\n@=\"xorfile\"\n"),
              std::string::npos);

    // NULL and "" both mean the key itself. The cast gives both list elements the same type,
    // without which the loop's list could not be deduced.
    for (const char *subKey : {(const char *)NULL, ""}) {
        ASSERT_EQ(RegSetValueA(key_, subKey, REG_SZ, "itself", 99),
                  ERROR_SUCCESS);
        ASSERT_EQ(Get(StorePath, "", &type, &bytes), ERROR_SUCCESS);
        EXPECT_EQ(bytes, Sz("itself"));
        // Overwrites the default value so that the second pass cannot succeed on what the first
        // one left.
        ASSERT_EQ(Set(NULL, REG_SZ, Sz("x")), ERROR_SUCCESS);
    }
    EXPECT_EQ(RegSetValueA(key_, NULL, REG_DWORD, "1", 1),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueA(key_, NULL, REG_SZ, NULL, 0),
              ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryValuesTest, OverlongNamesAndDataAreRefusedNotCut)
{
    const std::string before = FileText();
    const std::string longest(16383, 'n'), tooLong(16384, 'n');
    const std::string bigData(65536, 'd'), tooBigData(65537, 'd');
    // The refused cases come first because each compares the file with its text before any value
    // was set; after the first success that text no longer holds. The limits are 16383 characters
    // for a name and 65536 bytes for data, each tried at the limit and one past it.
    struct Case {
        std::string name;
        std::string data;
        LSTATUS expected;
    } cases[] = {
        {tooLong, "", ERROR_INVALID_PARAMETER},
        {"Big", tooBigData, ERROR_INVALID_PARAMETER},
        {"Line\nbreak", "", ERROR_INVALID_PARAMETER},
        {longest, "", ERROR_SUCCESS},
        {"Big", bigData, ERROR_SUCCESS},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Set(c.name.c_str(), REG_BINARY, c.data), c.expected)
            << c.name.substr(0, 20);
        if (c.expected != ERROR_SUCCESS) {
            EXPECT_EQ(FileText(), before);
        }
    }
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(key_, longest.c_str(), NULL, NULL, NULL, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExA(key_, "Big", NULL, NULL, NULL, &size),
              ERROR_SUCCESS);
    // The limit itself is stored in full.
    EXPECT_EQ(size, 65536u);

    // The terminating zero counts towards the limit: 65536 characters make 65537 bytes and are
    // refused. Starting one character later leaves 65535, which with the zero is exactly 65536.
    const std::string tooLongText(65536, 't');
    EXPECT_EQ(RegSetValueA(key_, "Sub", REG_SZ, tooLongText.c_str(), 0),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueA(key_, "Sub", REG_SZ, tooLongText.c_str() + 1, 0),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(key_, "V", 0, REG_BINARY, NULL, 1),
              ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryValuesTest, EachCallReadsTheFileAfresh)
{
    ASSERT_EQ(Set("Owner Key", REG_DWORD, Dword(1)), ERROR_SUCCESS);
    ASSERT_EQ(RegFlushKey(key_), ERROR_SUCCESS);
    folder_.Write("kestrine/registry.reg",
                  "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\OvK\\Kestrine]\n"
                  "\"Owner Key\"=dword:00000009\n");
    DWORD value = 0, size = 4;
    ASSERT_EQ(RegQueryValueExA(key_, "Owner Key", NULL, NULL, (LPBYTE)&value,
                               &size),
              ERROR_SUCCESS);
    EXPECT_EQ(value, 9u);

    // Rewritten in place to the same size and given back its time, the file
    // looks unchanged to all but its text, which is what counts.
    const std::string file = folder_.Path("kestrine/registry.reg");
    struct stat before;
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    folder_.Write("kestrine/registry.reg",
                  "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\OvK\\Kestrine]\n"
                  "\"Owner Key\"=dword:00000007\n");
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    struct stat after;
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(RegQueryValueExA(key_, "Owner Key", NULL, NULL, (LPBYTE)&value,
                               &size),
              ERROR_SUCCESS);
    EXPECT_EQ(value, 7u);

    // A registry of another folder is another registry, for the same handle.
    TempFolder other;
    SwitchRegistry(other.Root());
    EXPECT_EQ(RegQueryValueExA(key_, "Owner Key", NULL, NULL, (LPBYTE)&value,
                               &size),
              ERROR_KEY_DELETED);
}

} // namespace
