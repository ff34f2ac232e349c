// `cdsProgramasReAbrir`: the programs a run closed, to be reopened when it finishes.
#pragma once

#include <string>
#include <vector>

namespace window {

class ReopenList {
 public:
  // Names are kept as the caller passed them, cut to 30 characters.
  void append(const std::string& NomePrograma);
  void clear() { names_.clear(); }
  const std::vector<std::string>& names() const { return names_; }

 private:
  std::vector<std::string> names_;
};

}  // namespace window
