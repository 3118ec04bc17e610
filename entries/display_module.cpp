#include "display_module.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <link.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/texts.h"

namespace {

const char DisplayModule[] = "kestrine-display.so";
// Where an install puts it, from the program's own folder; a build keeps
// it beside the program.
const char InstalledDisplayFolder[] = "../lib/kestrine/modules";

#if __SIZEOF_POINTER__ == 8
const unsigned char OwnClass = ELFCLASS64;
#else
const unsigned char OwnClass = ELFCLASS32;
#endif
// The module has about ten program headers; a count far beyond that is
// damage, and the headers are read into a buffer of this many.
const unsigned MostProgramHeaders = 32;

bool ReadAt(int file, void *bytes, size_t count, unsigned long long offset)
{
    return pread(file, bytes, count, (off_t)offset) == (ssize_t)count;
}

// Whether count bytes from offset lie within a file of that size, without
// the sum overflowing.
bool Within(unsigned long long offset, unsigned long long count,
            unsigned long long size)
{
    return offset <= size && count <= size - offset;
}

// Why the open file cannot be the module, or NULL. It must be a plain
// file: a pipe or a device at its name would hold the start forever. And
// it must hold every byte its headers place in it: the loader maps the
// segments without looking at the file's length, and a page of a mapping
// past the end of the file ends the program with SIGBUS the moment it is
// touched. The section headers come last in the file, so a file cut
// anywhere loses some of them.
const char *Damage(int file)
{
    struct stat status;
    if (fstat(file, &status) != 0)
        return strerror(errno);
    if (!S_ISREG(status.st_mode))
        return "it is not a plain file";
    unsigned long long size = (unsigned long long)status.st_size;
    ElfW(Ehdr) header;
    if (size < sizeof header || !ReadAt(file, &header, sizeof header, 0))
        return "it is cut short";
    if (memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != OwnClass || header.e_type != ET_DYN)
        return "it is not a module";
    if (header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum == 0 ||
        header.e_phnum > MostProgramHeaders ||
        (header.e_shnum != 0 && header.e_shentsize != sizeof(ElfW(Shdr))))
        return "its headers are damaged";
    ElfW(Phdr) segments[MostProgramHeaders];
    size_t segmentBytes = header.e_phnum * sizeof(ElfW(Phdr));
    if (!Within(header.e_phoff, segmentBytes, size) ||
        !Within(header.e_shoff,
                (unsigned long long)header.e_shnum * sizeof(ElfW(Shdr)),
                size) ||
        !ReadAt(file, segments, segmentBytes, header.e_phoff))
        return "it is cut short";
    for (unsigned i = 0; i < header.e_phnum; ++i)
        if (!Within(segments[i].p_offset, segments[i].p_filesz, size))
            return "it is cut short";
    return NULL;
}

void TellNotLoaded(const char *path, const char *reason)
{
    fprintf(stderr, "%s%s: %s !\n", TextNoDisplayModule, path, reason);
}

// Opens the module beside the program, else where an install puts it,
// without waiting for a pipe's writer; -1 after telling why.
int OpenModule(char *path, size_t size)
{
    char self[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    self[length > 0 ? length : 0] = '\0';
    char *slash = strrchr(self, '/');
    if (slash == NULL) {
        fprintf(stderr, "%s/proc/self/exe cannot be read !\n",
                TextNoDisplayModule);
        return -1;
    }
    slash[1] = '\0';
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
    snprintf(path, size, "%s%s", self, DisplayModule);
    int file = open(path, flags);
    if (file < 0 && errno == ENOENT) {
        snprintf(path, size, "%s%s/%s", self, InstalledDisplayFolder,
                 DisplayModule);
        file = open(path, flags);
    }
    if (file < 0)
        TellNotLoaded(path, strerror(errno));
    return file;
}

} // namespace

// The file checked is the file loaded: the loader is given the open
// descriptor's own name, so that nothing swapped in at the module's name
// after the check is ever read.
StartDisplayCall LoadDisplayModule()
{
    char path[PATH_MAX + sizeof InstalledDisplayFolder + sizeof DisplayModule];
    int file = OpenModule(path, sizeof path);
    if (file < 0)
        return NULL;
    const char *damage = Damage(file);
    if (damage != NULL) {
        close(file);
        TellNotLoaded(path, damage);
        return NULL;
    }
    char opened[64];
    snprintf(opened, sizeof opened, "/proc/self/fd/%d", file);
    void *module = dlopen(opened, RTLD_NOW | RTLD_LOCAL);
    close(file);
    void *entry = module != NULL ? dlsym(module, START_GTK_DISPLAY) : NULL;
    if (entry == NULL) {
        const char *reason = dlerror();
        if (reason == NULL)
            reason = "it has no entry";
        // The loader names the file by the name it was given.
        size_t named = strlen(opened);
        if (strncmp(reason, opened, named) == 0 && reason[named] == ':')
            reason += named + (reason[named + 1] == ' ' ? 2 : 1);
        TellNotLoaded(path, reason);
        if (module != NULL)
            dlclose(module);
        return NULL;
    }
    return (StartDisplayCall)entry;
}
