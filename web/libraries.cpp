// What the desktop gets from shared libraries, for the browser: stb_truetype's and
// stb_vorbis's code (Debian's headers, compiled here once) and posix_spawnp, which cannot start a
// program in a page (the browser backend opens URLs itself).
#define STB_TRUETYPE_IMPLEMENTATION
#include <spawn.h>
#include <stb_truetype.h>
#include <stb_vorbis.h>

#include <cerrno>

extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*,
                            const posix_spawnattr_t*, char* const[], char* const[]) {
    return ENOSYS;
}
