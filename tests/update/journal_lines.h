// The journal and the error list of a run as the update tests compare them: one
// line of text per row, and the messages of the error list without their separators.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "journal/error_list.h"
#include "journal/journal.h"

namespace updatetest {

// Every journal row as "Tipo | AcaoExecutada | LocalSalvamento | Situacao".
inline std::vector<std::string> journalLines(const journal::Journal& journal) {
  std::vector<std::string> lines;
  for (const auto& row : journal.rows()) {
    lines.push_back(row.Tipo + " | " + row.AcaoExecutada + " | " + row.LocalSalvamento + " | " + row.Situacao);
  }
  return lines;
}

// The message lines of the error list, each checked to follow its separator.
inline std::vector<std::string> errorMessages(const journal::ErrorList& errors) {
  std::vector<std::string> entries;
  const auto& lines = errors.lines();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == journal::ErrorList::kSeparator) continue;
    EXPECT_TRUE(i > 0 && lines[i - 1] == journal::ErrorList::kSeparator) << lines[i];
    entries.push_back(lines[i]);
  }
  return entries;
}

}  // namespace updatetest
