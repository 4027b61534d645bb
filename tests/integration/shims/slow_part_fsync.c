/* Loaded into the program under test (LD_PRELOAD) to hold a picture's temporary file while it waits
 * for its rename: an fsync of a file whose name ends in ".part" first sleeps for the seconds in
 * QPRISM_TEST_FSYNC_DELAY (default 4), so a signal can be sent at that moment. Every other fsync is
 * the C library's own. Used instead of a tracer's injected delay, which on a busy machine lost track
 * of the program's re-executed child and left the run hanging. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

int fsync(int fd) {
    static int (*real)(int);
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    char link[64];
    char path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n > 5) {
        path[n] = '\0';
        if (strcmp(path + n - 5, ".part") == 0) {
            const char* s = getenv("QPRISM_TEST_FSYNC_DELAY");
            struct timespec left = {s ? atoi(s) : 4, 0};
            /* A signal that ends the run arrives here; its handler runs as it would during a slow disk. */
            nanosleep(&left, &left);
        }
    }
    return real(fd);
}
