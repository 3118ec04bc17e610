// Keys of the Linux registry: creating, opening, case, deleting, handles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32.h"
#include "tests/support/temp_folder.h"

namespace {

// "k1\k2\...\kN": a path of count parts.
std::string Levels(int count)
{
    std::string path;
    // Every shorter path is the start of a longer one: Levels(2) is "k1\k2" and Levels(3) adds
    // "\k3". The depth test relies on this to build on keys it already made. A count of 0 gives an
    // empty string.
    for (int i = 1; i <= count; ++i)
        path += (i > 1 ? "\\k" : "k") + std::to_string(i);
    return path;
}

// GoogleTest builds a new fixture for each test, so every test starts with its own folder and
// registry and no handles. Tests act through the API and then compare return codes, dispositions
// and the text of the registry file.
class RegistryKeysTest : public ::testing::Test {
protected:
    // A destructor body runs before the members are destroyed, so the handles are closed while
    // registry_ and folder_ still exist.
    ~RegistryKeysTest() override
    {
        for (HKEY key : opened_)
            RegCloseKey(key);
    }

    // The handle is remembered only on success; after a failure *key is not something to close.
    // The status goes back unchecked, so tests of refusals can use this helper too.
    LSTATUS Create(HKEY parent, const char *path, HKEY *key,
                   DWORD *disposition, REGSAM access = KEY_ALL_ACCESS)
    {
        LSTATUS status = RegCreateKeyExA(parent, path, 0, NULL,
                                         REG_OPTION_NON_VOLATILE, access,
                                         NULL, key, disposition);
        if (status == ERROR_SUCCESS)
            opened_.push_back(*key);
        return status;
    }

    DWORD CreateDisposition(const char *path)
    {
        HKEY key = NULL;
        // 0 is neither REG_CREATED_NEW_KEY (1) nor REG_OPENED_EXISTING_KEY (2), so after a failed
        // create the caller's comparison fails as well.
        DWORD disposition = 0;
        EXPECT_EQ(Create(HKEY_LOCAL_MACHINE, path, &key, &disposition),
                  ERROR_SUCCESS)
            << path;
        return disposition;
    }

    // The handle belongs to the fixture, so a test must not close it itself. A failed create is
    // recorded but does not stop the test.
    HKEY CreateKey(const char *path, REGSAM access = KEY_ALL_ACCESS)
    {
        HKEY key = NULL;
        DWORD disposition = 0;
        EXPECT_EQ(Create(HKEY_LOCAL_MACHINE, path, &key, &disposition, access),
                  ERROR_SUCCESS)
            << path;
        return key;
    }

    LSTATUS Open(const char *path)
    {
        // Starts as a non-null value, so the check below can tell a handle that was cleared from
        // one that was never touched.
        HKEY key = (HKEY)1;
        LSTATUS status =
            RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key);
        if (status == ERROR_SUCCESS)
            opened_.push_back(key);
        else
            EXPECT_EQ(key, (HKEY)NULL) << "a failed open leaves no handle";
        return status;
    }

    void SetDword(HKEY key, const char *name, DWORD value)
    {
        // ASSERT_EQ returns only from this helper: a failure marks the test as failed, but the
        // test body goes on after the call.
        ASSERT_EQ(RegSetValueExA(key, name, 0, REG_DWORD, (const BYTE *)&value,
                                 4),
                  ERROR_SUCCESS);
    }

    // Reads the file itself, not through the API. Tests that look for a value call RegFlushKey
    // first; created and deleted keys are expected in the file without it.
    std::string FileText() const
    {
        return folder_.Read("kestrine/registry.reg");
    }

    // Must stay declared before registry_, whose initializer calls folder_.Root(). Members are
    // destroyed in reverse order, so the folder also outlives the registry.
    TempFolder folder_;
    PrivateRegistry registry_{folder_.Root()};

private:
    // One entry per successful Create or Open, even when several name the same key, as each handle
    // needs its own close.
    std::vector<HKEY> opened_;
};

TEST_F(RegistryKeysTest, CreateMakesMissingParentsAndReportsWhatItDid)
{
    EXPECT_EQ(CreateDisposition("Software\\OvK\\Kestrine"),
              REG_CREATED_NEW_KEY);
    // The parents were never created by name, so opening them proves that they are real keys and
    // not just parts of a longer path.
    EXPECT_EQ(Open("Software"), ERROR_SUCCESS);
    EXPECT_EQ(Open("Software\\OvK"), ERROR_SUCCESS);
    EXPECT_EQ(CreateDisposition("Software\\OvK\\Kestrine"),
              REG_OPENED_EXISTING_KEY);
    EXPECT_EQ(CreateDisposition("Software\\OvK"), REG_OPENED_EXISTING_KEY);

    // Every key that exists has its section, values or not.
    EXPECT_EQ(FileText(), "REGEDIT4\n"
                          "\n[HKEY_LOCAL_MACHINE\\Software]\n"
                          "\n[HKEY_LOCAL_MACHINE\\Software\\OvK]\n"
                          "\n[HKEY_LOCAL_MACHINE\\Software\\OvK\\Kestrine]\n");
}

TEST_F(RegistryKeysTest, CreateBelowAnOpenKeyAndWithAnEmptySubkey)
{
    HKEY parent = CreateKey("Software\\OvK");
    HKEY child = NULL, same = NULL;
    DWORD disposition = 0;
    ASSERT_EQ(Create(parent, "Kestrine\\Deep", &child, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    EXPECT_EQ(Open("Software\\OvK\\Kestrine\\Deep"), ERROR_SUCCESS);

    // An empty subkey names the key itself.
    ASSERT_EQ(Create(parent, "", &same, &disposition), ERROR_SUCCESS);
    // The variable still held REG_CREATED_NEW_KEY from the call before, so this also shows that
    // the second call wrote it.
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    // Written through the second handle and looked for in the section of Software\OvK, which
    // proves that both handles reach one key.
    SetDword(same, "Through", 7);
    ASSERT_EQ(RegFlushKey(same), ERROR_SUCCESS); // the value to the file
    EXPECT_NE(FileText().find("[HKEY_LOCAL_MACHINE\\Software\\OvK]\n"
                              "\"Through\"=dword:00000007\n"),
              std::string::npos);
}

TEST_F(RegistryKeysTest, OpenNeverCreates)
{
    EXPECT_EQ(Open("Software\\OvK"), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(folder_.Exists("kestrine")) << "a read makes no folder";
    // Now the parent exists and only the last part is missing. The open must still fail, and the
    // file must gain no section for OvK.
    CreateKey("Software");
    EXPECT_EQ(Open("Software\\OvK"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(FileText(), "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software]\n");
}

TEST_F(RegistryKeysTest, KeyNamesCompareWithoutCaseAndKeepTheirFirstSpelling)
{
    CreateKey("Software\\OvK");
    EXPECT_EQ(CreateDisposition("SOFTWARE\\ovk"), REG_OPENED_EXISTING_KEY);
    EXPECT_EQ(Open("software\\OVK"), ERROR_SUCCESS);
    // Only the last part is new. The existing parents are spelled differently here, yet the file
    // keeps Software\OvK as first created.
    EXPECT_EQ(CreateDisposition("SOFTWARE\\OVK\\Kestrine"),
              REG_CREATED_NEW_KEY);
    EXPECT_EQ(FileText(), "REGEDIT4\n"
                          "\n[HKEY_LOCAL_MACHINE\\Software]\n"
                          "\n[HKEY_LOCAL_MACHINE\\Software\\OvK]\n"
                          "\n[HKEY_LOCAL_MACHINE\\Software\\OvK\\Kestrine]\n");
}

TEST_F(RegistryKeysTest, RefusedCreateLeavesDispositionAndWritesNothing)
{
    const std::string longName(256, 'k');
    std::string oneLetterKeys = "Software";
    // sizeof counts the terminating zero, which stands in for the backslash after the root name:
    // 18 + 1 + 16,364 = 16,383 characters. Starting from the 8 of "Software", the loop adds 8,178
    // keys of two characters each, so the path ends exactly at that length.
    while (oneLetterKeys.size() + 2 <= 16383 - sizeof "HKEY_LOCAL_MACHINE")
        oneLetterKeys += "\\a";
    struct Case {
        HKEY parent;
        std::string path;
        LSTATUS expected;
    } cases[] = {
        {HKEY_LOCAL_MACHINE, "\\Software", ERROR_INVALID_PARAMETER},
        {HKEY_LOCAL_MACHINE, "Software\\", ERROR_INVALID_PARAMETER},
        {HKEY_LOCAL_MACHINE, "Software\\\\OvK", ERROR_INVALID_PARAMETER},
        {HKEY_LOCAL_MACHINE, "Soft\nware", ERROR_INVALID_PARAMETER},
        {HKEY_LOCAL_MACHINE, "Software\\" + longName, ERROR_INVALID_PARAMETER},
        // 16,383 characters of one-letter keys would write some 67 MB.
        {HKEY_LOCAL_MACHINE, oneLetterKeys, ERROR_INVALID_PARAMETER},
        // Windows makes at most 32 levels in one call.
        {HKEY_LOCAL_MACHINE, Levels(33), ERROR_INVALID_PARAMETER},
        {HKEY_CLASSES_ROOT, ".xor", ERROR_INVALID_HANDLE},
        {(HKEY)(uintptr_t)0x1234, "Software", ERROR_INVALID_HANDLE},
        {NULL, "Software", ERROR_INVALID_HANDLE},
    };
    for (const Case &c : cases) {
        HKEY key = (HKEY)1;
        // 77 is no valid disposition, so finding it afterwards proves that the refused call left
        // the variable alone. The key, by contrast, must be reset to NULL.
        DWORD disposition = 77;
        EXPECT_EQ(Create(c.parent, c.path.c_str(), &key, &disposition),
                  c.expected)
            << c.path;
        EXPECT_EQ(disposition, 77u) << c.path;
        EXPECT_EQ(key, (HKEY)NULL) << c.path;
    }
    // Checked before the first successful create, since that one makes the folder. It covers all
    // the refusals above at once.
    EXPECT_FALSE(folder_.Exists("kestrine"));
    // The longest name Windows allows is fine.
    EXPECT_EQ(CreateDisposition(("Software\\" + longName.substr(1)).c_str()),
              REG_CREATED_NEW_KEY);
}

TEST_F(RegistryKeysTest, KeysGoAsDeepAsWindowsAllowsThirtyTwoLevelsAtATime)
{
    // 511 levels below the root: 512 in all.
    for (int depth = 32; depth < 511; depth += 32)
        ASSERT_EQ(CreateDisposition(Levels(depth).c_str()), REG_CREATED_NEW_KEY)
            << depth;
    // The loop stops at depth 480, so this call adds the last 31 levels. The limit of 32 counts
    // the missing levels, not the length of the path, or the second round would already fail.
    ASSERT_EQ(CreateDisposition(Levels(511).c_str()), REG_CREATED_NEW_KEY);
    EXPECT_EQ(Open(Levels(511).c_str()), ERROR_SUCCESS);
    const std::string before = FileText();

    HKEY key = NULL;
    DWORD disposition = 77;
    // Just one level is missing here, so it is the total depth that is refused and not the number
    // of new levels.
    EXPECT_EQ(Create(HKEY_LOCAL_MACHINE, Levels(512).c_str(), &key,
                     &disposition),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueA(HKEY_LOCAL_MACHINE, Levels(512).c_str(), REG_SZ,
                           "x", 2),
              ERROR_INVALID_PARAMETER);
    // A subkey that RegSetValueA makes keeps to the same 32 levels.
    const std::string fresh = "Software\\" + Levels(32);
    // Software does not exist in this test, so the path needs 1 + 32 = 33 new levels. Cutting off
    // the last part below leaves 32, which is accepted.
    EXPECT_EQ(RegSetValueA(HKEY_LOCAL_MACHINE, fresh.c_str(), REG_SZ, "x", 2),
              ERROR_INVALID_PARAMETER);
    // Also shows that the refused calls did not leave the first part of their paths behind.
    EXPECT_EQ(FileText(), before);
    EXPECT_EQ(RegSetValueA(HKEY_LOCAL_MACHINE, fresh.substr(0, fresh.rfind('\\')).c_str(),
                           REG_SZ, "x", 2),
              ERROR_SUCCESS);
}

TEST_F(RegistryKeysTest, AKeyWhoseNameStartsAnothersIsNotItsParent)
{
    // Brothers whose names share a start, and names with characters that
    // sort before the backslash.
    for (const char *path : {"Software\\A\\B", "Software\\A-B", "Software\\AB",
                             "Software\\A!", "Software\\a\\C"})
        CreateKey(path);
    // Plain byte order would put A!, A-B and AB ahead of A\B, because '!', '-' and 'B' all sort
    // before the backslash. The expected text keeps the subkeys of A directly after A. The key
    // made as a\C appears under A, the first spelling.
    EXPECT_EQ(FileText(), "REGEDIT4\n"
                          "\n[HKEY_LOCAL_MACHINE\\Software]\n"
                          "\n[HKEY_LOCAL_MACHINE\\Software\\A]\n"
                          "\n[HKEY_LOCAL_MACHINE\\Software\\A\\B]\n"
                          "\n[HKEY_LOCAL_MACHINE\\Software\\A\\C]\n"
                          "\n[HKEY_LOCAL_MACHINE\\Software\\A!]\n"
                          "\n[HKEY_LOCAL_MACHINE\\Software\\A-B]\n"
                          "\n[HKEY_LOCAL_MACHINE\\Software\\AB]\n");
    // A has the subkeys B and C. Once B and the lookalike names are gone, C alone must still block
    // the delete.
    EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\A"),
              ERROR_ACCESS_DENIED);
    for (const char *path : {"Software\\AB", "Software\\A-B", "Software\\A!",
                             "Software\\A\\B"})
        EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, path), ERROR_SUCCESS)
            << path;
    EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\A"),
              ERROR_ACCESS_DENIED); // A\C is left
    EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\A\\c"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\A"), ERROR_SUCCESS);
    EXPECT_EQ(FileText(), "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software]\n");
}

TEST_F(RegistryKeysTest, CurrentUserIsATreeOfItsOwn)
{
    HKEY key = NULL;
    DWORD disposition = 0;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, "Software\\OvK", &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    // Open looks under HKEY_LOCAL_MACHINE, where the same path must stay missing.
    EXPECT_EQ(Open("Software\\OvK"), ERROR_FILE_NOT_FOUND);
    EXPECT_NE(FileText().find("[HKEY_CURRENT_USER\\Software\\OvK]"),
              std::string::npos);
}

TEST_F(RegistryKeysTest, DeleteTakesOnlyALeafAndItsValues)
{
    SetDword(CreateKey("Software\\OvK\\Kestrine"), "Owner Key", 1);
    SetDword(CreateKey("Software\\Other"), "Kept", 2);
    // The flush has to come before the snapshot: it puts both values into the file, so the
    // comparisons below cover values as well as keys.
    ASSERT_EQ(RegFlushKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
    const std::string before = FileText();

    struct Refusal {
        const char *path;
        LSTATUS expected;
    } refusals[] = {
        {"Software\\OvK", ERROR_ACCESS_DENIED}, // has a subkey
        {"Software", ERROR_ACCESS_DENIED},
        {"Software\\Missing", ERROR_FILE_NOT_FOUND},
        {"Software\\Missing\\Deeper", ERROR_FILE_NOT_FOUND},
    };
    for (const Refusal &r : refusals) {
        EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, r.path), r.expected)
            << r.path;
        // Compared after each refusal, so a failure names the path that changed the file.
        EXPECT_EQ(FileText(), before) << r.path;
    }
    EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, NULL), ERROR_INVALID_PARAMETER);

    EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "software\\ovk\\KESTRINE"),
              ERROR_SUCCESS);
    EXPECT_EQ(Open("Software\\OvK\\Kestrine"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(FileText(), "REGEDIT4\n"
                          "\n[HKEY_LOCAL_MACHINE\\Software]\n"
                          "\n[HKEY_LOCAL_MACHINE\\Software\\Other]\n"
                          "\"Kept\"=dword:00000002\n"
                          "\n[HKEY_LOCAL_MACHINE\\Software\\OvK]\n");

    // Its values went with it: a new key of that name starts empty.
    EXPECT_EQ(CreateDisposition("Software\\OvK\\Kestrine"),
              REG_CREATED_NEW_KEY);
    // The key exists again by now; this call only gets a handle to it. The query passes no output
    // pointers and so asks just whether the value exists.
    HKEY key = CreateKey("Software\\OvK\\Kestrine");
    EXPECT_EQ(RegQueryValueExA(key, "Owner Key", NULL, NULL, NULL, NULL),
              ERROR_FILE_NOT_FOUND);

    // Now a leaf, the parent goes too.
    EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\OvK\\Kestrine"),
              ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\OvK"),
              ERROR_SUCCESS);
    EXPECT_EQ(Open("Software\\OvK"), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryKeysTest, AKeyRemovedFromTheFileByAnotherWriterFailsItsHandles)
{
    HKEY key = CreateKey("Software\\OvK\\Kestrine");
    // Replaces the file while the handle is open, leaving the parent but not the key. The write
    // must notice this and fail; it must not bring the section back, as the last check confirms.
    folder_.Write("kestrine/registry.reg",
                  "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\OvK]\n");
    DWORD value = 1;
    EXPECT_EQ(RegSetValueExA(key, "Owner Key", 0, REG_DWORD,
                             (const BYTE *)&value, 4),
              ERROR_KEY_DELETED);
    EXPECT_EQ(FileText(), "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\OvK]\n");
}

TEST_F(RegistryKeysTest, ClosedAndUnknownHandlesAreRefused)
{
    HKEY key = NULL;
    DWORD disposition = 0;
    // Called directly and not through Create, which would remember the handle and have the
    // destructor close it a second time.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, NULL, 0,
                              KEY_ALL_ACCESS, NULL, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    DWORD value = 1;
    // Three kinds of bad handle: one that was valid until just now, a null one and a number that
    // was never given out.
    for (HKEY bad : {key, (HKEY)NULL, (HKEY)(uintptr_t)0x13}) {
        EXPECT_EQ(RegSetValueExA(bad, "V", 0, REG_DWORD, (const BYTE *)&value,
                                 4),
                  ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegCloseKey(bad), ERROR_INVALID_HANDLE);
    }
    // A predefined root is not an opened handle, yet closing it reports success.
    EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
}

TEST_F(RegistryKeysTest, TheHandleTableRunsOutCleanlyAndRecovers)
{
    // The key must exist first, so that a failing open below can only mean that no handle is left
    // and not that the key is missing.
    CreateKey("Software");
    std::vector<HKEY> keys;
    HKEY key = NULL;
    LSTATUS status = ERROR_SUCCESS;
    // Opens directly to keep the handles out of opened_, as the test closes them itself. The bound
    // of 10,000 ends the loop if the table never fills; the status is then still ERROR_SUCCESS and
    // the next check fails.
    while ((status = RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0,
                                   KEY_READ, &key)) == ERROR_SUCCESS &&
           keys.size() < 10000)
        keys.push_back(key);
    EXPECT_NE(status, ERROR_SUCCESS) << "the table is fixed";
    // The variable held the last good handle before the failing call, so NULL here means that the
    // call cleared it.
    EXPECT_EQ(key, (HKEY)NULL);
    for (HKEY open : keys)
        EXPECT_EQ(RegCloseKey(open), ERROR_SUCCESS);
    // Works only if closing the handles made their places usable again.
    EXPECT_EQ(Open("Software"), ERROR_SUCCESS);
}

} // namespace
