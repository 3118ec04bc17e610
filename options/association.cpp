#include "association.h"

#include "app/app_state.h"
#include "app/shell_calls.h"

// The icon of ".xor" files is the program's second icon.
#define IconIndexSuffix ",1"
#define OpenArgumentSuffix "\" \"%1\""

const AssociationRoots ExplorerRoots = {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER};

// SHChangeNotify's event and flag for "an association changed".
#define ShellAssociationsChanged 0x08000000L
#define ShellNoItem 0x0000u

// Opens the key at path under root, creating it and its parents, into
// App.RegistryKey.
static bool OpenForWriting(HKEY root, LPCSTR path)
{
    App.RegistryKey = NULL;
    return RegistryKeyOpened(RegCreateKeyExA(
        root, path, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, NULL,
        &App.RegistryKey, &App.Disposition));
}

// A value set may be written only as its key closes, which then tells
// whether it was.
static bool CloseRegistryKey()
{
    bool closed = RegCloseKey(App.RegistryKey) == ERROR_SUCCESS;
    App.RegistryKey = NULL;
    return closed;
}

static bool SetDefaultValue(HKEY root, LPCSTR path, LPCSTR text)
{
    if (!OpenForWriting(root, path))
        return false;
    bool set = RegSetValueA(App.RegistryKey, NULL, REG_SZ, text,
                            (DWORD)lstrlenA(text)) == ERROR_SUCCESS;
    return CloseRegistryKey() && set;
}

static bool SetClassKey(HKEY root)
{
    if (!SetDefaultValue(root, XorFileClassKey, "Fichier XOR") ||
        !OpenForWriting(root, XorFileClassKey))
        return false;
    bool set = RegSetValueExA(App.RegistryKey, "AlwaysShowExt", 0, REG_SZ,
                              (const BYTE *)"", 0) == ERROR_SUCCESS;
    return CloseRegistryKey() && set;
}

// Builds both command texts from the program's own full path. Fails, with
// neither text set, when the path or a text would not fit its buffer.
static bool BuildProgramTexts()
{
    App.IconPathText[0] = '\0';
    App.OpenCommandText[0] = '\0';
    // The program's own path, held in the scratch text of this command.
    DWORD length = GetModuleFileNameA(NULL, App.CurrentDirectoryText, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return false;
    // Room for the quotes around the program and the quoted "%1".
    const DWORD openExtra = 1 + (DWORD)lstrlenA(OpenArgumentSuffix);
    const DWORD iconExtra = (DWORD)lstrlenA(IconIndexSuffix);
    if (length + openExtra >= MAX_PATH || length + iconExtra >= MAX_PATH)
        return false;

    lstrcpyA(App.IconPathText, App.CurrentDirectoryText);
    lstrcatA(App.IconPathText, IconIndexSuffix);
    lstrcpyA(App.OpenCommandText, "\"");
    lstrcatA(App.OpenCommandText, App.CurrentDirectoryText);
    lstrcatA(App.OpenCommandText, OpenArgumentSuffix);
    return true;
}

// The first key the registry refuses stops the rest.
static bool WriteLayout(HKEY root)
{
    return SetDefaultValue(root, XorExtensionKey, "xorfile") &&
           SetClassKey(root) &&
           SetDefaultValue(root, XorFileIconKey, App.IconPathText) &&
           SetDefaultValue(root, XorFileOpenCommandKey, App.OpenCommandText) &&
           SetDefaultValue(root, ContextMenuCommandKey, App.OpenCommandText);
}

// Each key is tried, so that as much goes as the registry allows; one that
// is not there is already gone.
static bool DeleteLayout(HKEY root)
{
    // Deepest first: a key that still has subkeys cannot be deleted.
    static const char *const keys[] = {
        ContextMenuCommandKey, ContextMenuKey,  XorFileOpenCommandKey,
        XorFileOpenKey,        XorFileShellKey, XorFileIconKey,
        XorFileClassKey,       XorExtensionKey,
    };
    bool removed = true;
    for (unsigned i = 0; i < sizeof keys / sizeof keys[0]; ++i) {
        LSTATUS status = RegDeleteKeyA(root, keys[i]);
        if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
            removed = false;
    }
    return removed;
}

// An administrator opens the machine's classes with full access; a user
// without admin rights may only read them. A failure past that point is a
// failure, not a reason to write elsewhere.
static bool OpensWithFullAccess(HKEY root)
{
    if (!OpenForWriting(root, "Software\\Classes"))
        return false;
    CloseRegistryKey();
    return true;
}

bool SetAssociationIn(const AssociationRoots &roots)
{
    if (!BuildProgramTexts())
        return false;
    if (!OpensWithFullAccess(roots.machine))
        return WriteLayout(roots.user);
    return WriteLayout(roots.machine) && DeleteLayout(roots.user);
}

bool RemoveAssociationFrom(const AssociationRoots &roots)
{
    bool user = DeleteLayout(roots.user);
    return DeleteLayout(roots.machine) && user;
}

typedef void(WINAPI *ShellNotifyProc)(LONG event, UINT flags, LPCVOID first,
                                      LPCVOID second);

// Explorer keeps its icons and verbs until it is told; where there is no
// shell, there is nothing to tell.
static void TellTheShell()
{
    ShellNotifyProc notify =
        (ShellNotifyProc)(void *)ShellCall("SHChangeNotify");
    if (notify != NULL)
        notify(ShellAssociationsChanged, ShellNoItem, NULL, NULL);
}

bool SetAssociation()
{
    bool set = SetAssociationIn(ExplorerRoots);
    TellTheShell();
    return set;
}

bool RemoveAssociation()
{
    bool removed = RemoveAssociationFrom(ExplorerRoots);
    TellTheShell();
    return removed;
}
