// kestrine-read-only-key.exe: a Win32 console program that the Wine tests
// run to stand for a user without admin rights. It gives one key a DACL
// that lets everyone read it and no one write it, as Windows gives the
// machine's keys to a standard user; Wine then refuses every later opening
// of that key for writing, for as long as its server runs.
//   kestrine-read-only-key.exe HKLM|HKCU SUBKEY
#include <windows.h>
#include <aclapi.h>

#include <stdio.h>
#include <string.h>

static int Fail(const char *what, DWORD error)
{
    fprintf(stderr, "%s failed: error %lu\n", what, (unsigned long)error);
    return 1;
}

int main(int argc, char **argv)
{
    if (argc != 3 || (strcmp(argv[1], "HKLM") != 0 && strcmp(argv[1], "HKCU") != 0)) {
        fprintf(stderr, "usage: kestrine-read-only-key HKLM|HKCU SUBKEY\n");
        return 2;
    }
    HKEY root = strcmp(argv[1], "HKLM") == 0 ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    HKEY key = NULL;
    DWORD disposition = 0;
    LONG status = RegCreateKeyExA(root, argv[2], 0, NULL, 0, KEY_READ | WRITE_DAC,
                                  NULL, &key, &disposition);
    if (status != ERROR_SUCCESS)
        return Fail("RegCreateKeyExA", (DWORD)status);

    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = NULL;
    if (!AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0,
                                  &everyone))
        return Fail("AllocateAndInitializeSid", GetLastError());
    EXPLICIT_ACCESSA access;
    ZeroMemory(&access, sizeof access);
    access.grfAccessPermissions = KEY_READ;
    access.grfAccessMode = SET_ACCESS;
    access.grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
    access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    access.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    access.Trustee.ptstrName = (LPSTR)everyone;
    PACL acl = NULL;
    DWORD error = SetEntriesInAclA(1, &access, NULL, &acl);
    if (error != ERROR_SUCCESS)
        return Fail("SetEntriesInAclA", error);
    error = SetSecurityInfo(key, SE_REGISTRY_KEY,
                            DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                            NULL, NULL, acl, NULL);
    if (error != ERROR_SUCCESS)
        return Fail("SetSecurityInfo", error);
    LocalFree(acl);
    FreeSid(everyone);
    RegCloseKey(key);

    // Proof that it holds: the same key opened for writing is refused.
    status = RegOpenKeyExA(root, argv[2], 0, KEY_ALL_ACCESS, &key);
    if (status == ERROR_SUCCESS) {
        RegCloseKey(key);
        return Fail("refusing KEY_ALL_ACCESS", 0);
    }
    printf("read-only %s\\%s\n", argv[1], argv[2]);
    return 0;
}
