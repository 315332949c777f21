// Never run: the hardening test looks here for a fortified libc call. The program makes none that
// fortification guards, so this probe, built with the same flags, makes one whose size the
// compiler cannot see.
#include <cstdio>

int main(int argc, char **)
{
    char text[16];
    volatile std::size_t size = sizeof text;
    std::snprintf(text, size, "%d", argc);
    return std::puts(text) < 0;
}
