// The installation's lock on Windows: LockFileEx on a file every copy can open,
// one holder at a time, free again when the holder's handle goes.
#include <gtest/gtest.h>

#include "sysutil/installation_lock.h"
#include "windows/windows_fixtures.h"

namespace {

using namespace windows_test;

TEST(Win32InstallationLock, OneHolderAtATimeAndFreeAgainWhenItGoes) {
  ScratchFolder folder;
  const fs::path file = folder.path() / L"AtualizacaoEmAndamento.trava";
  {
    sysutil::InstallationLock first(file);
    ASSERT_TRUE(first.held()) << first.failure();
    sysutil::InstallationLock second(file);
    EXPECT_FALSE(second.held());
    EXPECT_TRUE(second.heldElsewhere()) << second.failure();
  }
  sysutil::InstallationLock later(file);
  EXPECT_TRUE(later.held()) << later.failure();
}

TEST(Win32InstallationLock, AFileThatCannotBeOpenedSaysWhy) {
  ScratchFolder folder;
  sysutil::InstallationLock lock(folder.path() / L"sem-pasta" / L"AtualizacaoEmAndamento.trava");
  EXPECT_FALSE(lock.held());
  EXPECT_FALSE(lock.heldElsewhere());
  EXPECT_FALSE(lock.failure().empty());
}

}  // namespace
