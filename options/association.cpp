#include "association.h"

#include "app/app_state.h"

// The icon of ".xor" files is the program's second icon.
#define IconIndexSuffix ",1"
#define OpenArgumentSuffix "\" \"%1\""

// Opens the key at path under HKEY_LOCAL_MACHINE, creating it and its
// parents, into App.RegistryKey.
static bool OpenForWriting(LPCSTR path)
{
    App.RegistryKey = NULL;
    return RegistryKeyOpened(RegCreateKeyExA(
        HKEY_LOCAL_MACHINE, path, 0, NULL, REG_OPTION_NON_VOLATILE,
        KEY_ALL_ACCESS, NULL, &App.RegistryKey, &App.Disposition));
}

static void CloseRegistryKey()
{
    RegCloseKey(App.RegistryKey);
    App.RegistryKey = NULL;
}

static bool SetDefaultValue(LPCSTR path, LPCSTR text)
{
    if (!OpenForWriting(path))
        return false;
    bool set = RegSetValueA(App.RegistryKey, NULL, REG_SZ, text,
                            (DWORD)lstrlenA(text)) == ERROR_SUCCESS;
    CloseRegistryKey();
    return set;
}

static bool SetClassKey()
{
    if (!SetDefaultValue(XorFileClassKey, "Fichier XOR") ||
        !OpenForWriting(XorFileClassKey))
        return false;
    bool set = RegSetValueExA(App.RegistryKey, "AlwaysShowExt", 0, REG_SZ,
                              (const BYTE *)"", 0) == ERROR_SUCCESS;
    CloseRegistryKey();
    return set;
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

bool SetAssociation()
{
    // The first key the registry refuses stops the rest.
    return SetDefaultValue(XorExtensionKey, "xorfile") && SetClassKey() &&
           BuildProgramTexts() &&
           SetDefaultValue(XorFileIconKey, App.IconPathText) &&
           SetDefaultValue(XorFileOpenCommandKey, App.OpenCommandText) &&
           SetDefaultValue(ContextMenuCommandKey, App.OpenCommandText);
}

bool RemoveAssociation()
{
    // Deepest first: a key that still has subkeys cannot be deleted.
    static const char *const keys[] = {
        ContextMenuCommandKey, ContextMenuKey,  XorFileOpenCommandKey,
        XorFileOpenKey,        XorFileShellKey, XorFileIconKey,
        XorFileClassKey,       XorExtensionKey,
    };
    // Each key is tried, so that as much goes as the registry allows; one
    // that is not there is already gone.
    bool removed = true;
    for (unsigned i = 0; i < sizeof keys / sizeof keys[0]; ++i) {
        LSTATUS status = RegDeleteKeyA(HKEY_LOCAL_MACHINE, keys[i]);
        if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
            removed = false;
    }
    return removed;
}
