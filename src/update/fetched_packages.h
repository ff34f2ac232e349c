// What the fetch before the closing left for the package install: which
// catalogue records have their archive stored in the download folder, and
// which could not be fetched.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace update {

class FetchedPackages {
 public:
  // The record at `index` of the catalogue has its archive stored, whole and checked.
  void stored(std::size_t index) { stored_.push_back(index); }
  // The record's archive could not be fetched; its entries are in the error list.
  void failed(const std::string& arquivo) {
    if (std::find(failed_.begin(), failed_.end(), arquivo) == failed_.end()) failed_.push_back(arquivo);
  }

  bool isStored(std::size_t index) const { return std::find(stored_.begin(), stored_.end(), index) != stored_.end(); }
  // The `Arquivo` of every record that could not be fetched, in catalogue order, each once.
  const std::vector<std::string>& failures() const { return failed_; }

 private:
  std::vector<std::size_t> stored_;
  std::vector<std::string> failed_;
};

}  // namespace update
