/*
 * Checks a per-user guard, keyed by a title, that tells a starting program whether another copy
 * already runs. The first guard on a title owns it until destroyed; a later one reports
 * alreadyRunning() and, if its second argument is true, leaves a request that the first collects
 * with takeActivationRequest(). A guard that fails to set itself up gives a reason in failure()
 * and does not claim another copy exists.
 */
#include "sysutil/single_instance.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "support/no_descriptor_left.h"

namespace {

// The process id keeps test runs going on at the same time from finding each other's guards; the
// suffixes added by the tests keep their titles apart.
std::string uniqueTitle() { return "Atualizador de Sistemas (teste " + std::to_string(::getpid()) + ")"; }

TEST(SingleInstance, SecondCopyFindsTheFirstAndAsksItForward) {
  const std::string title = uniqueTitle();
  sysutil::SingleInstance first(title, true);
  ASSERT_FALSE(first.alreadyRunning());
  EXPECT_FALSE(first.takeActivationRequest());

  {
    sysutil::SingleInstance second(title, true);
    EXPECT_TRUE(second.alreadyRunning());
  }
  EXPECT_TRUE(first.takeActivationRequest());
  // Taking the request consumed it, so one second start brings the program forward once.
  EXPECT_FALSE(first.takeActivationRequest());
}

TEST(SingleInstance, SecondCopyWithoutActivationDoesNotDisturbTheFirst) {
  const std::string title = uniqueTitle() + " quiet";
  sysutil::SingleInstance first(title, true);
  sysutil::SingleInstance second(title, false);
  EXPECT_TRUE(second.alreadyRunning());
  EXPECT_FALSE(first.takeActivationRequest());
}

TEST(SingleInstance, NameIsFreeAgainWhenTheFirstCopyEnds) {
  const std::string title = uniqueTitle() + " again";
  { sysutil::SingleInstance first(title, true); }
  sysutil::SingleInstance later(title, true);
  EXPECT_FALSE(later.alreadyRunning());
}

TEST(SingleInstance, EachUserHasACopyOfItsOwn) {
  if (::getuid() != 0) GTEST_SKIP() << "needs to act as another user";
  const std::string title = uniqueTitle() + " users";
  sysutil::SingleInstance first(title, false);
  ASSERT_FALSE(first.alreadyRunning());
  // Another user starts the program: its copy is its own first.
  const pid_t child = ::fork();
  if (child == 0) {
    // The group changes first, since after setuid the process no longer has the right to change
    // it. Exit codes carry the child's result: 3 could not switch user, 1 its first copy failed or
    // found another, 2 its second copy missed the first, 0 as expected.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    sysutil::SingleInstance other(title, true);
    sysutil::SingleInstance again(title, false);
    ::_exit(other.alreadyRunning() || !other.failure().empty() ? 1 : again.alreadyRunning() ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(first.takeActivationRequest());
}

TEST(SingleInstance, AFailureOfTheGuardIsNoOtherCopy) {
  const std::string title = uniqueTitle() + " failing";
  std::string failure;
  // Starts as true, so the check below passes only if the guard itself answered false.
  bool alreadyRunning = true;
  {
    testsupport::NoDescriptorLeft limit;
    sysutil::SingleInstance guard(title, true);
    failure = guard.failure();
    alreadyRunning = guard.alreadyRunning();
  }
  EXPECT_FALSE(alreadyRunning);
  EXPECT_EQ(failure, "Too many open files");
  // Nothing was claimed: the next copy is the first.
  sysutil::SingleInstance later(title, false);
  EXPECT_FALSE(later.alreadyRunning());
  EXPECT_TRUE(later.failure().empty());
}

}  // namespace
