// kestrine-read-only-keys: makes keys of the machine's registry read-only
// for everyone, as they are for a user without admin rights, for the Wine
// scenarios of such a user (Wine runs every program as an administrator).
//
//   kestrine-read-only-keys KEY...
//
// Each KEY is a path under HKEY_LOCAL_MACHINE, created when missing. Its
// access list is replaced by one that lets everyone read it and no one
// write it, and "ready" is printed. Wine keeps access lists only while its
// server runs, so the program then waits until it is ended, and keeps the
// server running meanwhile. A test program: it may use the C runtime.
#include <windows.h>

#include <aclapi.h>
#include <stdio.h>

static bool MakeReadOnly(const char *path)
{
    HKEY key = NULL;
    DWORD disposition = 0;
    LONG status = RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, NULL, 0,
                                  KEY_ALL_ACCESS, NULL, &key, &disposition);
    if (status != ERROR_SUCCESS) {
        fprintf(stderr, "cannot open %s: error %ld\n", path, status);
        return false;
    }
    SID_IDENTIFIER_AUTHORITY world = {SECURITY_WORLD_SID_AUTHORITY};
    PSID everyone = NULL;
    if (!AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0,
                                  0, 0, &everyone)) {
        RegCloseKey(key);
        return false;
    }
    EXPLICIT_ACCESSA entry = {};
    entry.grfAccessPermissions = KEY_READ;
    entry.grfAccessMode = SET_ACCESS;
    entry.grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
    entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    entry.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    entry.Trustee.ptstrName = (LPSTR)everyone;
    PACL list = NULL;
    status = SetEntriesInAclA(1, &entry, NULL, &list);
    if (status == ERROR_SUCCESS)
        status = SetSecurityInfo(key, SE_REGISTRY_KEY,
                                 DACL_SECURITY_INFORMATION |
                                     PROTECTED_DACL_SECURITY_INFORMATION,
                                 NULL, NULL, list, NULL);
    if (status != ERROR_SUCCESS)
        fprintf(stderr, "cannot make %s read-only: error %ld\n", path,
                status);
    LocalFree(list);
    FreeSid(everyone);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: kestrine-read-only-keys KEY...\n");
        return 2;
    }
    for (int i = 1; i < argc; ++i)
        if (!MakeReadOnly(argv[i]))
            return 1;
    printf("ready\n");
    fflush(stdout);
    Sleep(INFINITE);
    return 0;
}
