#include "journal/elapsed_time.h"

#include <cstdio>
#include <stdexcept>

#include "sysutil/text_helpers.h"

namespace journal {
namespace {

constexpr int kSecondsPerDay = 24 * 60 * 60;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads "H:MM", "HH:MM:SS" and the like: one or two digits a part, seconds optional.
std::optional<int> secondsOfDay(std::string_view text) {
  int parts[3] = {0, 0, 0};
  int partCount = 0;
  std::size_t i = 0;
  while (partCount < 3) {
    int digits = 0;
    int value = 0;
    while (i < text.size() && isDigit(text[i]) && digits < 2) {
      value = value * 10 + (text[i] - '0');
      ++digits;
      ++i;
    }
    if (digits == 0) return std::nullopt;
    parts[partCount++] = value;
    if (i == text.size()) break;
    if (text[i] != ':') return std::nullopt;
    ++i;
    if (i == text.size()) return std::nullopt;
  }
  if (i != text.size() || partCount < 2) return std::nullopt;
  if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return std::nullopt;
  return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

int readTime(std::string_view text) {
  const std::optional<int> seconds = secondsOfDay(text);
  if (!seconds) throw std::invalid_argument("'" + std::string(text) + "' is not a valid time");
  return *seconds;
}

}  // namespace

std::string DifHora(std::string_view Inicio, std::string_view Fim) {
  const int start = readTime(Inicio);
  const int end = readTime(Fim);
  // Past midnight the end wraps by one full day.
  const int elapsed = (end - start + kSecondsPerDay) % kSecondsPerDay;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", elapsed / 3600, elapsed / 60 % 60, elapsed % 60);
  return text;
}

std::optional<ElapsedTimeDisplay> refreshElapsedTime(std::string_view InicioExecucao, const sysutil::Clock& clock) {
  if (sysutil::DeixaSoNumero(InicioExecucao).empty()) return std::nullopt;
  ElapsedTimeDisplay display;
  display.FimExecucao = clock.localNow().timeText();
  try {
    display.LbTempo = DifHora(InicioExecucao, display.FimExecucao).substr(3, 5);
  } catch (const std::invalid_argument&) {
    display.LbTempo = "00:00";
  }
  return display;
}

}  // namespace journal
