#include <unistd.h>

#include "options/association.h"
#include "support/program_fixture.h"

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
        // Zero-filled, so that shorter data stored without its terminator still ends here.
        char text[1024] = {0};
        DWORD size = sizeof text, type = 0;
        LSTATUS status =
            RegQueryValueExA(key, name, NULL, &type, (LPBYTE)text, &size);
        RegCloseKey(key);
        // Another type counts as missing too, while an empty string comes back as "", so the tests
        // can tell the two apart.
        if (status != ERROR_SUCCESS || type != REG_SZ)
            return "<missing>";
        return text;
    }

    std::string Program()
    {
        char path[4096] = {0};
        // readlink adds no terminator and returns -1 on failure, which gives an empty path below.
        ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
        return std::string(path, length > 0 ? (size_t)length : 0);
    }
};

// The removal test checks these keys only; one that SetAssociation gains must be added here as
// well.
const char *const AllKeys[] = {
    XorExtensionKey, XorFileClassKey,       XorFileIconKey,
    XorFileShellKey, XorFileOpenKey,        XorFileOpenCommandKey,
    ContextMenuKey,  ContextMenuCommandKey,
};

TEST_F(AssociationTest, WritesTheWholeLayoutWithQuotedProgramPath)
{
    SetAssociation();
    // Both parts are quoted so that a path with spaces stays one argument; the shell puts the
    // file's path in place of %1.
    std::string command = "\"" + Program() + "\" \"%1\"";
    EXPECT_EQ(Value(XorExtensionKey), "xorfile");
    EXPECT_EQ(Value(XorFileClassKey), "Fichier XOR");
    EXPECT_EQ(Value(XorFileClassKey, "AlwaysShowExt"), "");
    EXPECT_EQ(Value(XorFileIconKey), Program() + ",1");
    EXPECT_EQ(Value(XorFileOpenCommandKey), command);
    EXPECT_EQ(Value(ContextMenuCommandKey), command);
    EXPECT_TRUE(KeyExists(ContextMenuKey));
    // The key exists, as checked above, but has no default value.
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
    // A foreign key, made first, must outlive the removal of the program's own.
    HKEY neighbour = NULL;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE,
                              "Software\\Classes\\*\\shell\\Other", 0, NULL, 0,
                              KEY_ALL_ACCESS, NULL, &neighbour, &disposition),
              ERROR_SUCCESS);
    RegCloseKey(neighbour);

    SetAssociation();
    RemoveAssociation();
    for (const char *key : AllKeys)
        EXPECT_FALSE(KeyExists(key)) << key;
    EXPECT_TRUE(KeyExists("Software\\Classes\\*\\shell\\Other"));
}

TEST_F(AssociationTest, RemovingWhatWasNeverSetChangesNothing)
{
    // This first round leaves a registry file to compare with, so the second removal finds none of
    // the keys.
    SetAssociation();
    RemoveAssociation();
    std::string registry = folder_.Read("config/kestrine/registry.reg");
    RemoveAssociation();
    EXPECT_EQ(folder_.Read("config/kestrine/registry.reg"), registry);
}

} // namespace
