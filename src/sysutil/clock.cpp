#include "sysutil/clock.h"

#include <cstdio>
#include <ctime>
#include <thread>

namespace sysutil {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's algorithm).
std::int64_t daysFromCivil(int year, int month, int day) {
  const int y = year - (month <= 2 ? 1 : 0);
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yearOfEra = y - era * 400;
  const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return static_cast<std::int64_t>(era) * 146097 + dayOfEra - 719468;
}

LocalDateTime civilFromSeconds(std::int64_t seconds) {
  std::int64_t days = seconds / 86400;
  std::int64_t rest = seconds % 86400;
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t dayOfEra = z - era * 146097;
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t mp = (5 * dayOfYear + 2) / 153;
  LocalDateTime result;
  result.day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
  result.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  result.year = static_cast<int>(yearOfEra + era * 400 + (result.month <= 2 ? 1 : 0));
  result.hour = static_cast<int>(rest / 3600);
  result.minute = static_cast<int>(rest % 3600 / 60);
  result.second = static_cast<int>(rest % 60);
  return result;
}

std::int64_t secondsFromCivil(const LocalDateTime& t) {
  return daysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

}  // namespace

std::string LocalDateTime::timeText() const {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, minute, second);
  return text;
}

std::string LocalDateTime::dateText() const {
  char text[16];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", day, month, year);
  return text;
}

LocalDateTime SystemClock::localNow() const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

std::chrono::steady_clock::time_point SystemClock::monotonicNow() const { return std::chrono::steady_clock::now(); }

void SystemClock::sleepFor(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

VirtualClock::VirtualClock(LocalDateTime start) : startSeconds_(secondsFromCivil(start)) {}

LocalDateTime VirtualClock::localNow() const {
  return civilFromSeconds(startSeconds_ + std::chrono::duration_cast<std::chrono::seconds>(elapsed_).count());
}

std::chrono::steady_clock::time_point VirtualClock::monotonicNow() const {
  return std::chrono::steady_clock::time_point(elapsed_);
}

void VirtualClock::sleepFor(std::chrono::milliseconds duration) { advance(duration); }

void VirtualClock::advance(std::chrono::milliseconds duration) {
  if (duration.count() > 0) elapsed_ += duration;
}

}  // namespace sysutil
