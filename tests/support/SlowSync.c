/* Preloaded into the game by durability tests: every fsync first waits TR_SLOW_SYNC_MS
 * milliseconds, as on a busy phone's flash, so that a test can end the game while its saves are
 * still on their way to the disk. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <time.h>

int fsync(int fd) {
  static int (*real)(int) = 0;
  if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
  const char* ms = getenv("TR_SLOW_SYNC_MS");
  long wait = ms ? atol(ms) : 0;
  if (wait > 0 && wait < 10000) {
    struct timespec t = {wait / 1000, (wait % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0) {
    }
  }
  return real ? real(fd) : 0;
}
