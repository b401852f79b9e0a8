#pragma once
// The fdatasync and fsync of the program (or preloaded library) that
// includes this, in one of its files: each calls holdSync(), which that file
// defines, and then the C library's own. Qt's file writes call them through
// the dynamic linker, so a test can play a disk that holds every sync.

#include <dlfcn.h>

void holdSync();

// The definition the dynamic linker would have found after this one.
template <class Function>
Function nextDefinition(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

extern "C" int fdatasync(int fd)
{
    static const auto real = nextDefinition<int (*)(int)>("fdatasync");
    holdSync();
    return real(fd);
}

extern "C" int fsync(int fd)
{
    static const auto real = nextDefinition<int (*)(int)>("fsync");
    holdSync();
    return real(fd);
}
