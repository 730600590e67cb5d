// Loads the SDK library by path (argument 1) and unloads it again; its load work reads the settings file.
// Prints "done" once the library is unloaded.

#include <cstdio>
#include <dlfcn.h>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::printf("dlopen failed: %s\n", dlerror());
        return 1;
    }
    dlclose(library);
    std::puts("done");
    return 0;
}
