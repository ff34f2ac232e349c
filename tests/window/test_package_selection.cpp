#include "window/package_selection.h"

#include <gtest/gtest.h>

namespace {

window::PackageCatalogue catalogueOf(std::initializer_list<const char*> marks) {
  window::PackageCatalogue catalogue;
  for (const char* mark : marks) {
    window::PackageRecord record;
    record.marcado = mark;
    catalogue.append(record);
  }
  return catalogue;
}

TEST(PackageSelection, ToggleTurnsTrueToFalseAndAnythingElseToTrue) {
  auto catalogue = catalogueOf({"True", "False", "", "true"});
  for (std::size_t row = 0; row < 4; ++row) window::togglePackage(catalogue, row);
  window::togglePackage(catalogue, 9);  // past the end: nothing
  const auto& r = catalogue.records();
  EXPECT_EQ(r[0].marcado, "False");
  EXPECT_EQ(r[1].marcado, "True");
  EXPECT_EQ(r[2].marcado, "True");
  EXPECT_EQ(r[3].marcado, "True");
}

TEST(PackageSelection, SelectAllSetsAndClearsEveryTick) {
  auto catalogue = catalogueOf({"True", "False", "True"});
  window::setAllPackages(catalogue, false);
  for (const auto& record : catalogue.records()) EXPECT_EQ(record.marcado, "False");
  window::setAllPackages(catalogue, true);
  for (const auto& record : catalogue.records()) EXPECT_EQ(record.marcado, "True");
}

TEST(PackageSelection, TickReadsTheFirstLetter) {
  for (const char* ticked : {"True", "true", "Yes", "y"}) EXPECT_TRUE(window::isTicked(ticked)) << ticked;
  for (const char* unticked : {"False", "", "no", "1"}) EXPECT_FALSE(window::isTicked(unticked)) << unticked;
}

}  // namespace
