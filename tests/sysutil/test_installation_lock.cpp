// The installation's lock: one holder at a time, whichever process; it goes
// with its holder, even one that was killed.
#include "sysutil/installation_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "support/scratch_folder.h"

namespace {

TEST(InstallationLock, OneHolderAtATimeAndFreeAgainWhenItGoes) {
  testsupport::ScratchFolder folder("installation-lock");
  const auto file = folder.path() / "AtualizacaoEmAndamento.trava";
  {
    sysutil::InstallationLock first(file);
    ASSERT_TRUE(first.held()) << first.failure();
    // Both objects live in one process, so the lock must also refuse a second holder there. Being
    // refused is a normal answer: heldElsewhere() is true and failure() stays empty.
    sysutil::InstallationLock second(file);
    EXPECT_FALSE(second.held());
    EXPECT_TRUE(second.heldElsewhere());
    EXPECT_TRUE(second.failure().empty());
  }
  sysutil::InstallationLock later(file);
  EXPECT_TRUE(later.held());
}

TEST(InstallationLock, AnotherProcessHoldsItUntilItIsKilled) {
  testsupport::ScratchFolder folder("installation-lock");
  const auto file = folder.path() / "AtualizacaoEmAndamento.trava";
  // The pipe orders the two processes: the parent's read blocks until the child has tried the lock
  // and written 'y' or 'n'. Without it the parent could probe first and take the lock itself.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  if (holder == 0) {
    sysutil::InstallationLock lock(file);
    const char said = lock.held() ? 'y' : 'n';
    static_cast<void>(::write(ready[1], &said, 1));
    ::pause();
    ::_exit(0);
  }
  char said = 0;
  ASSERT_EQ(::read(ready[0], &said, 1), 1);
  ASSERT_EQ(said, 'y');

  // The temporary ends with this statement, so the probe leaves nothing held for the check after
  // the kill.
  EXPECT_TRUE(sysutil::InstallationLock(file).heldElsewhere());
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  EXPECT_TRUE(sysutil::InstallationLock(file).held()) << "a killed holder leaves no lock behind";
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST(InstallationLock, AFileThatCannotBeOpenedSaysWhy) {
  testsupport::ScratchFolder folder("installation-lock");
  // The folder "sem-pasta" is never created, so the lock file cannot be opened. That is the third
  // outcome: neither held nor held elsewhere, with a reason in failure().
  sysutil::InstallationLock lock(folder.path() / "sem-pasta" / "AtualizacaoEmAndamento.trava");
  EXPECT_FALSE(lock.held());
  EXPECT_FALSE(lock.heldElsewhere());
  EXPECT_FALSE(lock.failure().empty());
}

}  // namespace
