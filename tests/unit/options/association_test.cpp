#include <unistd.h>

#include "options/association.h"
#include "tests/support/program_fixture.h"

namespace {

class AssociationTest : public ProgramTest {
protected:
    bool KeyExists(const char *path, HKEY root = HKEY_LOCAL_MACHINE)
    {
        HKEY key = NULL;
        if (RegOpenKeyExA(root, path, 0, KEY_ALL_ACCESS, &key) !=
            ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }

    // The value, or "<missing>" when the key or the value does not exist.
    std::string Value(const char *path, const char *name = NULL,
                      HKEY root = HKEY_LOCAL_MACHINE)
    {
        HKEY key = NULL;
        if (RegOpenKeyExA(root, path, 0, KEY_ALL_ACCESS, &key) !=
            ERROR_SUCCESS)
            return "<missing>";
        char text[1024] = {0};
        DWORD size = sizeof text, type = 0;
        LSTATUS status =
            RegQueryValueExA(key, name, NULL, &type, (LPBYTE)text, &size);
        RegCloseKey(key);
        if (status != ERROR_SUCCESS || type != REG_SZ)
            return "<missing>";
        return text;
    }

    std::string Program()
    {
        char path[4096] = {0};
        ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
        return std::string(path, length > 0 ? (size_t)length : 0);
    }
};

const char *const AllKeys[] = {
    XorExtensionKey, XorFileClassKey,       XorFileIconKey,
    XorFileShellKey, XorFileOpenKey,        XorFileOpenCommandKey,
    ContextMenuKey,  ContextMenuCommandKey,
};

// A root the registry refuses every key under, as Windows refuses the
// machine's keys to a user without admin rights: the stand-in knows no
// HKEY_CLASSES_ROOT.
const HKEY RefusingRoot = (HKEY)(uintptr_t)0x80000000u;
const AssociationRoots MachineRefuses = {RefusingRoot, HKEY_CURRENT_USER};

TEST_F(AssociationTest, WritesTheWholeLayoutWithQuotedProgramPath)
{
    EXPECT_TRUE(SetAssociation());
    std::string command = "\"" + Program() + "\" \"%1\"";
    EXPECT_EQ(Value(XorExtensionKey), "xorfile");
    EXPECT_EQ(Value(XorFileClassKey), "Fichier XOR");
    EXPECT_EQ(Value(XorFileClassKey, "AlwaysShowExt"), "");
    EXPECT_EQ(Value(XorFileIconKey), Program() + ",1");
    EXPECT_EQ(Value(XorFileOpenCommandKey), command);
    EXPECT_EQ(Value(ContextMenuCommandKey), command);
    EXPECT_TRUE(KeyExists(ContextMenuKey));
    EXPECT_EQ(Value(ContextMenuKey), "<missing>");
}

TEST_F(AssociationTest, DoesNotDependOnTheCurrentDirectory)
{
    SetAssociation();
    std::string first = Value(XorFileOpenCommandKey);
    CurrentDirectory elsewhere(folder_.Root());
    SetAssociation();
    EXPECT_EQ(Value(XorFileOpenCommandKey), first);
    EXPECT_EQ(Value(ContextMenuCommandKey), first);
}

TEST_F(AssociationTest, RemoveDeletesExactlyTheEightKeys)
{
    HKEY neighbour = NULL;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE,
                              "Software\\Classes\\*\\shell\\Other", 0, NULL, 0,
                              KEY_ALL_ACCESS, NULL, &neighbour, &disposition),
              ERROR_SUCCESS);
    RegCloseKey(neighbour);

    ASSERT_TRUE(SetAssociation());
    EXPECT_TRUE(RemoveAssociation());
    for (const char *key : AllKeys)
        EXPECT_FALSE(KeyExists(key)) << key;
    EXPECT_TRUE(KeyExists("Software\\Classes\\*\\shell\\Other"));
}

TEST_F(AssociationTest, RemovingWhatWasNeverSetChangesNothing)
{
    SetAssociation();
    RemoveAssociation();
    std::string registry = folder_.Read("config/kestrine/registry.reg");
    EXPECT_TRUE(RemoveAssociation());
    EXPECT_EQ(folder_.Read("config/kestrine/registry.reg"), registry);
}

TEST_F(AssociationTest, SetIntoARegistryThatCannotBeWrittenFails)
{
    // A plain file where the registry's folder should be: nothing can be
    // created there, whatever rights the test runs with.
    folder_.Write("config/kestrine", "not a folder");
    EXPECT_FALSE(SetAssociation());
}

TEST_F(AssociationTest, RemoveThatLeavesAKeyBehindFails)
{
    ASSERT_TRUE(SetAssociation());
    // A key someone else put below the open command keeps it, and so its
    // parents, from being deleted.
    const char *foreign = XorFileOpenCommandKey "\\Other";
    HKEY key = NULL;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, foreign, 0, NULL, 0,
                              KEY_ALL_ACCESS, NULL, &key, &disposition),
              ERROR_SUCCESS);
    RegCloseKey(key);

    EXPECT_FALSE(RemoveAssociation());
    EXPECT_TRUE(KeyExists(foreign));
    // What could go is gone.
    EXPECT_FALSE(KeyExists(ContextMenuKey));
    EXPECT_FALSE(KeyExists(XorFileIconKey));
    EXPECT_FALSE(KeyExists(XorExtensionKey));
}

// Where the machine's classes refuse it, the whole layout goes to the
// user's, and only there.
TEST_F(AssociationTest, SetGoesToTheUsersClassesWhereTheMachinesRefuse)
{
    ASSERT_TRUE(SetAssociationIn(MachineRefuses));
    std::string command = "\"" + Program() + "\" \"%1\"";
    EXPECT_EQ(Value(XorExtensionKey, NULL, HKEY_CURRENT_USER), "xorfile");
    EXPECT_EQ(Value(XorFileClassKey, "AlwaysShowExt", HKEY_CURRENT_USER), "");
    EXPECT_EQ(Value(XorFileIconKey, NULL, HKEY_CURRENT_USER),
              Program() + ",1");
    EXPECT_EQ(Value(XorFileOpenCommandKey, NULL, HKEY_CURRENT_USER), command);
    EXPECT_EQ(Value(ContextMenuCommandKey, NULL, HKEY_CURRENT_USER), command);
    for (const char *path : AllKeys)
        EXPECT_FALSE(KeyExists(path)) << path;

    const AssociationRoots nowhere = {RefusingRoot, RefusingRoot};
    EXPECT_FALSE(SetAssociationIn(nowhere));
}

// Set in the machine's classes, it takes the user's earlier copy away,
// which Explorer would read first; the user's other classes stay.
TEST_F(AssociationTest, SetInTheMachinesClassesTakesTheUsersCopyAway)
{
    ASSERT_TRUE(SetAssociationIn(MachineRefuses));
    HKEY other = NULL;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER,
                              "Software\\Classes\\*\\shell\\Other", 0, NULL,
                              0, KEY_ALL_ACCESS, NULL, &other, &disposition),
              ERROR_SUCCESS);
    RegCloseKey(other);

    ASSERT_TRUE(SetAssociation());
    EXPECT_EQ(Value(XorExtensionKey), "xorfile");
    for (const char *path : AllKeys)
        EXPECT_FALSE(KeyExists(path, HKEY_CURRENT_USER)) << path;
    EXPECT_TRUE(KeyExists("Software\\Classes\\*\\shell\\Other",
                          HKEY_CURRENT_USER));
}

// Remove takes the keys from both places as far as each allows, and says
// it is done only when neither holds one.
TEST_F(AssociationTest, RemoveTakesItFromBothAsFarAsEachAllows)
{
    ASSERT_TRUE(SetAssociationIn(MachineRefuses));
    const AssociationRoots machineOnly = {HKEY_LOCAL_MACHINE, RefusingRoot};
    ASSERT_FALSE(SetAssociationIn(machineOnly)); // written, but the user's
                                                 // copy could not be checked
    ASSERT_TRUE(KeyExists(XorFileOpenCommandKey));

    EXPECT_FALSE(RemoveAssociationFrom(MachineRefuses));
    for (const char *path : AllKeys)
        EXPECT_FALSE(KeyExists(path, HKEY_CURRENT_USER)) << path;
    EXPECT_TRUE(KeyExists(XorFileOpenCommandKey));

    ASSERT_TRUE(SetAssociationIn(MachineRefuses));
    EXPECT_TRUE(RemoveAssociation());
    for (const char *path : AllKeys) {
        EXPECT_FALSE(KeyExists(path)) << path;
        EXPECT_FALSE(KeyExists(path, HKEY_CURRENT_USER)) << path;
    }
}

} // namespace
