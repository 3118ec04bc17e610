// The Linux program's own key store and cipher, driven from the command
// line, so that a Wine scenario can set one key state in both programs and
// compare the ".xor" files they write.
//   linux_cipher OWNER-KEY RAND-SEED-1 RAND-SEED-2 FILE...
// The three values go into a private registry exactly as the Windows
// program keeps them; the key state is loaded the way the program loads it
// at start, then each FILE is ciphered into FILE.xor in turn.
#include <stdio.h>
#include <stdlib.h>
#include <string>

#include "app/app_state.h"
#include "cipher/file_cipher.h"
#include "keys/key_store.h"

static bool SetKeyValue(HKEY key, const char *name, const char *text)
{
    char *end = nullptr;
    unsigned long value = strtoul(text, &end, 0);
    if (!end || *end != '\0' || value > 0xFFFFFFFFul)
        return false;
    DWORD word = (DWORD)value;
    return RegSetValueExA(key, name, 0, REG_DWORD, (const BYTE *)&word,
                          sizeof word) == ERROR_SUCCESS;
}

int main(int argc, char **argv)
{
    if (argc < 5) {
        fprintf(stderr, "usage: linux_cipher OWNER-KEY RAND-SEED-1 RAND-SEED-2 FILE...\n");
        return 2;
    }
    char folder[] = "/tmp/kestrine-linux-cipher.XXXXXX";
    if (!mkdtemp(folder)) {
        perror("mkdtemp");
        return 1;
    }
    setenv("XDG_CONFIG_HOME", folder, 1);
    setenv("XDG_DATA_HOME", (std::string(folder) + "/data").c_str(), 1);

    HKEY key = NULL;
    DWORD disposition = 0;
    bool stored = RegCreateKeyExA(HKEY_LOCAL_MACHINE, KeyStorePath, 0, NULL,
                                  REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, NULL,
                                  &key, &disposition) == ERROR_SUCCESS &&
                  SetKeyValue(key, OwnerKeyValue, argv[1]) &&
                  SetKeyValue(key, Seed1Value, argv[2]) &&
                  SetKeyValue(key, Seed2Value, argv[3]);
    RegCloseKey(key);
    int failures = 0;
    if (!stored) {
        fprintf(stderr, "linux_cipher: the key state could not be stored\n");
        failures = 1;
    } else {
        LoadKeyState(KeyMayLiveInMemory);
        for (int i = 4; i < argc; ++i) {
            std::string out = std::string(argv[i]) + ".xor";
            if (CipherFile(argv[i], out.c_str(), NULL) != 0) {
                fprintf(stderr, "linux_cipher: %s was not ciphered\n", argv[i]);
                failures = 1;
            }
        }
    }
    std::string clean = std::string("rm -rf '") + folder + "'";
    if (system(clean.c_str()) != 0)
        failures = 1;
    return failures;
}
