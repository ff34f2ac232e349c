// Watches one update run from the view's side: the time between two repaints
// (View::processMessages or View::repaintOnly), statements on the server
// included, and where the run's time went, by the status line of each stretch.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace updatebench {

struct MessageGap {
  double milliseconds = 0;       // the whole stretch, what the operator sees
  double serviceControl = 0;     // of which in service stops and starts
  double processorTime = 0;      // the window thread's own processor time in the stretch
  unsigned long statements = 0;  // SQL client calls made in the stretch
  std::string statusAtStart;     // LbGeral when the stretch began
  std::string statusAtEnd;       // LbGeral when messages were processed again
};

class MessageGaps {
 public:
  // The click: the first stretch runs from here to the first processMessages.
  void begin(const std::string& status);
  // A processMessages call of the view, with the status line it shows.
  void processed(const std::string& status);
  // The handler returned: its last stretch ends here.
  void end(const std::string& status);

  const MessageGap& longest() const { return longest_; }
  // The longest once the service stops and starts are left out as well.
  const MessageGap& longestOutsideServiceControl() const { return longestOutsideServiceControl_; }
  // The longest gap of each kind of step (status line with digits folded), longest first.
  std::vector<MessageGap> longestByStatus() const;
  std::size_t calls() const { return calls_; }
  // Where the run's time went, per status line with its digits folded ("Pacote##"), largest first.
  struct StatusTime {
    std::string status;
    double seconds = 0;     // the stretches as measured
    double statements = 0;  // of which inside SQL statements
    double processor = 0;   // the window thread's processor time in them
  };
  std::vector<StatusTime> timeByStatus() const;

 private:
  using Clock = std::chrono::steady_clock;
  void closeStretch(const std::string& status);

  Clock::time_point stretchStart_{};
  Clock::duration statementsAtStart_{};
  Clock::duration serviceControlAtStart_{};
  double processorAtStart_ = 0;
  unsigned long statementCallsAtStart_ = 0;
  std::string status_;
  MessageGap longest_;
  MessageGap longestOutsideServiceControl_;
  std::map<std::string, MessageGap> longestByStatus_;
  std::size_t calls_ = 0;
  std::map<std::string, StatusTime> timeByStatus_;
};

// "Baixando Pacote07.7z" -> "Baixando Pacote##.#z": one line per kind of step.
std::string foldDigits(const std::string& text);

}  // namespace updatebench
