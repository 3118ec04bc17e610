#include <unistd.h>

#include "options/association.h"
#include "tests/support/program_fixture.h"

namespace {

class AssociationTest : public ProgramTest {
protected:
    bool KeyExists(const char *path)
    {
        HKEY key = NULL;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_ALL_ACCESS, &key) !=
            ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }

    // The value, or "<missing>" when the key or the value does not exist.
    std::string Value(const char *path, const char *name = NULL)
    {
        HKEY key = NULL;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_ALL_ACCESS, &key) !=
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

} // namespace
