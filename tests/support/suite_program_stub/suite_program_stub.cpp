// Stands in for one of the suite's programs in the tests: takes any arguments,
// does nothing and lives until it is ended, or ten minutes at most so that a
// test that dies half way leaves nothing behind for long.
#include <unistd.h>

int main() {
  ::alarm(600);
  for (;;) ::pause();
}
