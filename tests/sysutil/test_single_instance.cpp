#include "sysutil/single_instance.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace {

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

}  // namespace
