// The run's elapsed time: `DifHora` between two times of day and the refresh
// of the `LbTempo` display that `AtualizaTempoCorrido` performs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sysutil/clock.h"

namespace journal {

// The time from `Inicio` to `Fim` (texts "HH:MM:SS") as "HH:MM:SS". An end
// earlier in the day than the start means the run went past midnight.
// Throws std::invalid_argument when either text does not read as a time of day.
std::string DifHora(std::string_view Inicio, std::string_view Fim);

struct ElapsedTimeDisplay {
  std::string FimExecucao;  // "HH:MM:SS", the moment of this refresh
  std::string LbTempo;      // "MM:SS" of the elapsed time, or "00:00" on an unreadable start
};

// What a refresh of the elapsed time shows, or nothing before the first run
// (`InicioExecucao` holds no digit). Hours are not shown.
std::optional<ElapsedTimeDisplay> refreshElapsedTime(std::string_view InicioExecucao, const sysutil::Clock& clock);

}  // namespace journal
