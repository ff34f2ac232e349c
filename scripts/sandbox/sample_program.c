/* Stands in for one of the suite's programs or services in the sandbox: does
 * nothing and lives until it is ended (an hour at most, so a sandbox that was
 * never stopped leaves nothing behind for long). The version text is compiled
 * in, so an installed file tells which release it came from. Built for Linux
 * and, with MinGW-w64, for the Windows end-to-end test. */
#include <stdio.h>
#include <string.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#ifndef SAMPLE_VERSION
#define SAMPLE_VERSION "0.0.0"
#endif

static const char version_text[] = "ZOZ Solution sandbox program, version " SAMPLE_VERSION;

int main(int argc, char** argv) {
  if (argc > 1 && strcmp(argv[1], "--version") == 0) {
    puts(version_text);
    return 0;
  }
#ifdef _WIN32
  Sleep(3600 * 1000);
  return 0;
#else
  alarm(3600);
  for (;;) pause();
#endif
}
