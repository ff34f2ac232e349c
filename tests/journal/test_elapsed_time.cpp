#include "journal/elapsed_time.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace {

using journal::DifHora;
using journal::refreshElapsedTime;
using sysutil::LocalDateTime;
using sysutil::VirtualClock;

TEST(DifHora, GivesTheTimeBetweenTwoTimesOfDay) {
  struct Case {
    const char* inicio;
    const char* fim;
    const char* expected;
  };
  const Case cases[] = {
      {"10:00:00", "10:00:00", "00:00:00"},
      {"10:00:00", "11:05:07", "01:05:07"},
      {"08:59:59", "09:00:00", "00:00:01"},
      {"00:00:00", "23:59:59", "23:59:59"},
      // Past midnight a full day is added.
      {"23:59:50", "00:00:10", "00:00:20"},
      {"23:00:00", "01:30:00", "02:30:00"},
      {"00:00:01", "00:00:00", "23:59:59"},
      // Times written without leading zeros or seconds.
      {"9:00:00", "10:00:00", "01:00:00"},
      {"10:00", "10:01:30", "00:01:30"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DifHora(c.inicio, c.fim), c.expected) << c.inicio << " -> " << c.fim;
  }
}

TEST(DifHora, RefusesTextsThatAreNotTimes) {
  for (const char* bad : {"", "abc", "10", "25:00:00", "24:00:00", "10:60:00", "10:00:60", "10:00:00:00", "10::00",
                          "10:00:", ":10:00", "100:00:00", " 10:00:00", "10:00:00 ", "-1:00:00"}) {
    EXPECT_THROW(DifHora(bad, "10:00:00"), std::invalid_argument) << "Inicio \"" << bad << "\"";
    EXPECT_THROW(DifHora("10:00:00", bad), std::invalid_argument) << "Fim \"" << bad << "\"";
  }
}

TEST(ElapsedTime, ShowsMinutesAndSecondsSinceTheRunBegan) {
  struct Case {
    const char* inicio;
    LocalDateTime now;
    const char* fim;
    const char* lbTempo;
  };
  const Case cases[] = {
      {"10:00:00", {2026, 12, 15, 11, 5, 7}, "11:05:07", "05:07"},  // the hours are dropped
      {"10:00:00", {2026, 12, 15, 10, 0, 0}, "10:00:00", "00:00"},
      {"23:59:50", {2026, 12, 16, 0, 0, 10}, "00:00:10", "00:20"},
      {"14:30:15", {2026, 12, 15, 14, 42, 3}, "14:42:03", "11:48"},
  };
  for (const Case& c : cases) {
    VirtualClock clock(c.now);
    const std::optional<journal::ElapsedTimeDisplay> display = refreshElapsedTime(c.inicio, clock);
    ASSERT_TRUE(display) << c.inicio;
    EXPECT_EQ(display->FimExecucao, c.fim);
    EXPECT_EQ(display->LbTempo, c.lbTempo) << c.inicio << " at " << c.fim;
  }
}

TEST(ElapsedTime, BeforeTheFirstRunNothingChanges) {
  VirtualClock clock;
  for (const char* inicio : {"", "  :  :  ", "sem hora"}) {
    EXPECT_FALSE(refreshElapsedTime(inicio, clock)) << "\"" << inicio << "\"";
  }
}

TEST(ElapsedTime, AnUnreadableStartShowsZero) {
  VirtualClock clock(LocalDateTime{2026, 12, 15, 10, 0, 0});
  for (const char* inicio : {"99:99:99", "10h00", "1"}) {
    const std::optional<journal::ElapsedTimeDisplay> display = refreshElapsedTime(inicio, clock);
    ASSERT_TRUE(display) << inicio;
    EXPECT_EQ(display->LbTempo, "00:00") << inicio;
    EXPECT_EQ(display->FimExecucao, "10:00:00") << "the refresh moment is kept even when the start is unreadable";
  }
}

}  // namespace
